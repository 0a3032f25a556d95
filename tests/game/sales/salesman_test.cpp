// The hired salesmen on the test lot: shown by the hired count, claiming parked cars one spot
// each, going home when their car has gone, and the car's own drive along the salesman's route
// to the sell point, where it is sold while the salesman waits at home.

#include <functional>
#include <optional>

#include "game/sales/lot.hpp"
#include "game/sales/moneyroll.hpp"
#include "platform/core/math.hpp"

namespace gy::test {
namespace {

Lot hired(int salesmen) {
  return Lot([=](prefs::Store& s) { setKey(s, Key::salesmen, salesmen); });
}

// [SECTION] Hiring

TEST(SalesmanHiring, ShowsOnceTheHiredCountReachesItsNumber) {
  struct Case {
    int salesmen;
    bool first, second;
  };
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
    SCOPED_TRACE(c.salesmen);
    Lot lot = hired(c.salesmen);
    EXPECT_EQ(lot.seller1.node().activeSelf(), c.first);
    EXPECT_EQ(lot.seller2.node().activeSelf(), c.second);
    EXPECT_EQ(lot.seller1.nav.get(), lot.seller1.node().getComponent<NavMeshAgent>());
    EXPECT_EQ(lot.seller1.animator.get(), lot.seller1.node().getComponent<Animator>());
  }
}

// [SECTION] Claims

TEST(SalesmanClaims, TwoSalesmenNeverClaimOneSpot) {
  for (const int cars : {1, 2}) {
    SCOPED_TRACE(cars);
    Lot lot = hired(2);
    wholecar& second = lot.secondCar();
    lot.parkNow();
    if (cars == 2) lot.parkNow(second);
    lot.yard.frames(1);

    EXPECT_TRUE(lot.seller1.onwork);
    EXPECT_EQ(lot.seller1.spot1.get(), &lot.spot1);
    EXPECT_TRUE(lot.spot1.picked);
    EXPECT_TRUE(Lot::walks(lot.seller1));
    expectVec(lot.seller1.nav->destination(), lot.spot1.node().position(), 0.0f);
    EXPECT_EQ(lot.seller2.onwork, cars == 2);
    EXPECT_EQ(lot.seller2.spot1.get(), cars == 2 ? &lot.spot2 : nullptr);
    EXPECT_EQ(lot.spot2.picked, cars == 2);

    // Each walks to its own car and takes it; with one car the second salesman stays at home.
    ASSERT_TRUE(lot.runUntil([&] { return lot.car.ondrive && (cars == 1 || second.ondrive); }));
    EXPECT_EQ(lot.car.salesman, NodeRef(&lot.seller1.node()));
    if (cars == 2) {
      EXPECT_EQ(second.salesman, NodeRef(&lot.seller2.node()));
    }
    lot.yard.frames(60);
    EXPECT_EQ(lot.seller2.driving, cars == 2);
    if (cars == 1) expectVec(lot.seller2.node().position(), Lot::home(lot.seller2), 0.0f);
  }
}

TEST(SalesmanClaims, ThePlayerBoardingTheClaimedCarSendsTheSalesmanHome) {
  Lot lot = hired(1);
  lot.parkNow();
  lot.yard.frames(50);  // two units on its way, halfway to the car
  ASSERT_TRUE(lot.seller1.onwork);
  lot.board(lot.carNode);
  ASSERT_TRUE(lot.hub.wholecard);
  lot.yard.frames(1);

  EXPECT_FALSE(lot.seller1.onwork);
  EXPECT_TRUE(lot.seller1.theypicked);
  EXPECT_FALSE(lot.spot1.picked);
  expectVec(lot.seller1.nav->destination(), Lot::home(lot.seller1), 0.0f);
  EXPECT_TRUE(Lot::walks(lot.seller1)) << "still on its way home";

  // The walk ends within one unit of home, and not before.
  ASSERT_TRUE(lot.runUntil([&] { return !lot.seller1.theypicked; }));
  const float away = glm::distance(lot.seller1.node().position(), Lot::home(lot.seller1));
  EXPECT_LT(away, 1.0f);
  EXPECT_GT(away, 0.8f) << "it stops its walk as it comes within reach";
  EXPECT_FALSE(Lot::walks(lot.seller1));
  EXPECT_FALSE(lot.car.salesman);
}

TEST(SalesmanClaims, AClaimGivenUpLeavesTheSpotFreeForTheNextCar) {
  Lot lot = hired(1);
  wholecar& next = lot.secondCar();
  lot.parkNow();
  lot.yard.frames(1);
  ASSERT_TRUE(lot.spot1.picked);
  lot.lift(lot.car);  // a tow hooks the car away before the salesman gets there
  lot.yard.frames(1);
  EXPECT_FALSE(lot.seller1.onwork);
  EXPECT_FALSE(lot.spot1.picked);

  lot.parkNow(next);
  ASSERT_EQ(next.parkingspot.get(), &lot.spot1);
  lot.yard.frames(1);
  EXPECT_TRUE(lot.seller1.onwork);
  EXPECT_EQ(lot.seller1.spot1.get(), &lot.spot1);
  ASSERT_TRUE(lot.runUntil([&] { return next.ondrive; }));
  EXPECT_EQ(next.salesman, NodeRef(&lot.seller1.node()));
}

// [SECTION] The takeover

TEST(SalesmanTakeover, TheCarHidesTheSalesmanAtHomeAndDrivesItself) {
  Lot lot = hired(1);
  lot.parkNow();
  ASSERT_TRUE(lot.runUntil([&] { return lot.car.ondrive; }));

  EXPECT_TRUE(lot.car.gotosalepoint);
  EXPECT_EQ(lot.car.salesman, NodeRef(&lot.seller1.node()));
  EXPECT_FALSE(lot.spot1.spot);
  EXPECT_FALSE(lot.spot1.picked);
  EXPECT_EQ(lot.seller1.spot1.get(), &lot.spot1);
  EXPECT_TRUE(lot.seller1.driving);
  EXPECT_FALSE(Lot::seen(lot.seller1));
  EXPECT_FALSE(Lot::solid(lot.seller1));
  EXPECT_FALSE(Lot::walks(lot.seller1));
  expectVec(lot.seller1.node().position(), Lot::home(lot.seller1), 0.0f);
  EXPECT_TRUE(lot.seller1.node().activeSelf()) << "hidden from sight, not from the loop";

  // In the same frame the loop lets go of the spot (the salesman is home already) and the car
  // starts its route.
  EXPECT_FALSE(lot.seller1.onwork);
  EXPECT_FALSE(lot.seller1.theypicked);
  EXPECT_TRUE(lot.carNode.getComponent<RigidBody>()->isKinematic);
  EXPECT_NEAR(glm::distance(lot.carNode.position(), lot.spot1.node().position()), 0.1f, 1e-4f)
      << "6 units per second towards the first route point";
}

TEST(SalesmanTakeover, OnlyACarStandingOnItsSpotIsTaken) {
  struct Case {
    const char* name;
    bool taken;
    std::function<void(Lot&)> place;  // leaves the salesman on a claim and the car somewhere
  };
  // Every row parks one more car on the other spot for the salesman to claim.
  const Case cases[] = {
      {"parked", true, [](Lot& lot) { lot.parkNow(); }},
      {"riding", false,
       [](Lot& lot) {
         lot.parkNow(lot.secondCar());
         lot.carNode.setPosition({14, 0, 4});
         lot.putOn();
         lot.line.stopsell = true;  // held on the line where the salesman meets it
       }},
      {"lifted off its spot", false,
       [](Lot& lot) {
         wholecar& claimed = lot.secondCar();
         lot.parkNow();
         lot.parkNow(claimed);
         lot.yard.frames(1);
         lot.lift(lot.car);
       }},
      {"lifted, its spot taken by the next car", false,
       [](Lot& lot) {
         wholecar& claimed = lot.secondCar();
         wholecar& next = lot.secondCar();
         lot.parkNow();
         lot.parkNow(claimed);
         lot.yard.frames(1);
         lot.lift(lot.car);
         lot.parkNow(next);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lot lot = hired(1);
    c.place(lot);
    lot.yard.frames(2);
    ASSERT_TRUE(lot.seller1.onwork);
    const bool spotHeld = lot.spot1.spot;
    lot.touch(lot.seller1, lot.carNode);
    EXPECT_EQ(lot.car.ondrive, c.taken);
    EXPECT_EQ(lot.car.gotosalepoint, c.taken);
    EXPECT_EQ(lot.seller1.driving, c.taken);
    EXPECT_EQ(Lot::seen(lot.seller1), !c.taken);
    if (!c.taken) {
      EXPECT_EQ(lot.spot1.spot, spotHeld) << "the spot's car stays where it is";
    }
  }
}

// [SECTION] The route and the sale

TEST(SalesmanSale, ACarIsSoldWithNoPointerInputAndTheSalesmanComesBack) {
  Lot lot = hired(1);
  wholecar& next = lot.secondCar();
  lot.parkNow();
  const NodeRef car = lot.carNode.handle();
  const glm::vec3 first = lot.seller1.pointstogo[0]->position();
  const glm::vec3 last = lot.seller1.pointstogo[1]->position();
  std::optional<glm::vec3> handedAt;
  bool passedFirst = false;
  ASSERT_TRUE(lot.runUntil([&] {
    if (!car) return true;
    passedFirst = passedFirst || vecEqual(car->position(), first);
    if (lot.car.onesell && !handedAt) handedAt = car->position();
    return false;
  }));

  EXPECT_TRUE(passedFirst);
  ASSERT_TRUE(handedAt);
  expectVec(*handedAt, last, 0.0f);
  EXPECT_EQ(lot.yard.get<moneyroll>("pile").soldcars, 1);
  EXPECT_FALSE(lot.sell.selling);
  EXPECT_TRUE(Lot::seen(lot.seller1));
  EXPECT_TRUE(Lot::solid(lot.seller1));
  EXPECT_FALSE(lot.seller1.driving);
  EXPECT_FALSE(lot.seller1.onwork);
  expectVec(lot.seller1.node().position(), Lot::home(lot.seller1), 0.0f);
  EXPECT_FALSE(Lot::walks(lot.seller1));
  EXPECT_FALSE(lot.spot1.spot);
  EXPECT_FALSE(lot.spot1.picked);

  // Home again, it takes the next car.
  lot.parkNow(next);
  EXPECT_TRUE(lot.runUntil([&] { return next.gotosalepoint; }));
}

TEST(SalesmanSale, TheRoutePausesWhileThePlayerDrivesAnotherFinishedCar) {
  Lot lot = hired(1);
  wholecar& other = lot.secondCar();
  lot.parkNow();
  ASSERT_TRUE(lot.runUntil([&] { return lot.car.gotosalepoint; }));
  lot.yard.frames(30);
  lot.parkNow(other);
  lot.board(other.node());
  ASSERT_TRUE(lot.hub.wholecard);
  other.node().setPosition(lot.carNode.position() + glm::vec3(-12, 0, 0));  // not beside it
  lot.yard.frames(1);

  const glm::vec3 held = lot.carNode.position();
  lot.yard.frames(60);
  expectVec(lot.carNode.position(), held, 0.0f);
  EXPECT_TRUE(lot.car.gotosalepoint);

  other.getout();
  lot.yard.frames(1);
  EXPECT_NEAR(glm::distance(lot.carNode.position(), held), 0.1f, 1e-4f);
  ASSERT_TRUE(lot.runUntil([&] { return !lot.car.gotosalepoint; }));
  expectVec(lot.carNode.position(), lot.seller1.pointstogo[1]->position(), 0.0f);
  EXPECT_TRUE(Lot::seen(lot.seller1));
}

// Paused right beside the player's car, a salesman's car could box it in for good (it waits for
// the player to get out, who cannot before a sell point): one that near drives on until clear.
TEST(SalesmanSale, ACarBesideThePlayersDrivesOnUntilItIsClear) {
  Lot lot = hired(1);
  wholecar& other = lot.secondCar();
  lot.parkNow();
  ASSERT_TRUE(lot.runUntil([&] { return lot.car.gotosalepoint; }));
  lot.yard.frames(30);
  lot.parkNow(other);
  lot.board(other.node());
  other.node().setPosition(lot.carNode.position() + glm::vec3(3, 0, 0));
  lot.yard.frames(1);

  const glm::vec3 from = lot.carNode.position();
  ASSERT_TRUE(lot.runUntil(
      [&] { return glm::distance(lot.carNode.position(), other.node().position()) > 5.0f; }));
  EXPECT_GT(glm::distance(lot.carNode.position(), from), 1.0f);
  const glm::vec3 clear = lot.carNode.position();
  lot.yard.frames(60);
  expectVec(lot.carNode.position(), clear, 0.0f);
  EXPECT_TRUE(lot.car.gotosalepoint);
}

TEST(SalesmanSale, ACarInTheSellZoneBeforeItsRouteEndsWaitsForTheEnd) {
  Lot lot = hired(1);
  wholecar& other = lot.secondCar();
  lot.parkNow();
  ASSERT_TRUE(lot.runUntil([&] { return lot.car.igo == 1 && lot.carNode.position().z > 25.0f; }));
  // Well inside the sell point's zone, short of the route's end, the route pauses for longer than
  // a buyer needs to walk to the car.
  lot.parkNow(other);
  lot.board(other.node());
  lot.yard.frames(300);
  EXPECT_FALSE(lot.car.onesell);
  EXPECT_EQ(lot.sent(), 0);
  EXPECT_FALSE(lot.car.sold);

  other.getout();
  ASSERT_TRUE(lot.runUntil([&] { return lot.car.onesell; }));
  expectVec(lot.carNode.position(), lot.seller1.pointstogo[1]->position(), 0.0f);
  EXPECT_FALSE(lot.seller1.driving) << "back before the sale starts";
  const NodeRef car = lot.carNode.handle();
  ASSERT_TRUE(lot.runUntil([&] { return !car; }));
  EXPECT_TRUE(Lot::seen(lot.seller1));
  EXPECT_TRUE(Lot::solid(lot.seller1));
  EXPECT_EQ(lot.yard.get<moneyroll>("pile").soldcars, 1);
}

}  // namespace
}  // namespace gy::test
