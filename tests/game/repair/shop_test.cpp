// The repair shop: the dispatch of wrecked cars into open, free bays every 3 s; the drive to the
// bay's stop and the request drawn below the tools unlocked; the mechanic fetching items and
// repairing a waiting car, which frees its bay and pays its four bills.

#include <set>
#include <vector>

#include "game/repair/shop.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"

namespace gy::test {
namespace {

// [SECTION] Dispatch

TEST(Dispatch, OneTurnEveryThreeSecondsCyclingThePool) {
  Shop s;
  s.open({1, 2, 3});
  EXPECT_TRUE(s.car(0).node().activeSelf()) << "the first turn comes at once";
  EXPECT_EQ(s.car(0).spaceselect, 1);
  EXPECT_FALSE(s.car(1).node().activeSelf());

  s.seconds(2.9f);
  EXPECT_FALSE(s.car(1).node().activeSelf());
  s.seconds(0.2f);
  EXPECT_EQ(s.car(1).spaceselect, 2);
  EXPECT_TRUE(s.car(1).node().activeSelf());
  s.seconds(3.0f);
  EXPECT_EQ(s.car(2).spaceselect, 3);
  EXPECT_EQ(s.taken(), "111");
}

struct BayCase {
  std::initializer_list<int> open;
  int first, second;  // the bays cars 0 and 1 go to; 0: not sent
  const char* taken;
};

TEST(Dispatch, BaysAreTakenInOrderByOpenAndFree) {
  const BayCase cases[] = {
      {{1, 2, 3}, 1, 2, "110"}, {{1, 3}, 1, 3, "101"}, {{2, 3}, 2, 3, "011"},
      {{2}, 2, 0, "010"},       {{}, 0, 0, "000"},
  };
  for (const BayCase& c : cases) {
    Shop s;
    s.open(c.open);
    s.seconds(3.1f);
    SCOPED_TRACE("bays open: " + std::to_string(c.open.size()));
    const int sent[] = {c.first, c.second};
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(s.car(k).node().activeSelf(), sent[k] != 0) << "car " << k;
      EXPECT_EQ(s.car(k).spaceselect, sent[k]) << "car " << k;
    }
    EXPECT_EQ(s.taken(), c.taken);
  }
}

TEST(Dispatch, ACarStillOnItsTripWastesItsTurn) {
  Shop s;
  s.open({1});
  ASSERT_TRUE(s.waitFor(s.car(0)));
  s.seconds(6.0f);  // the turns of cars 1 and 2: bay 1 is taken
  EXPECT_FALSE(s.car(1).node().activeSelf());
  EXPECT_FALSE(s.car(2).node().activeSelf());

  // Car 0 leaves; bay 2 opens. Car 0's next turn finds it still visible and sends nothing.
  s.car(0).repair();
  s.yard.node("bay2").setActive(true);
  s.seconds(3.0f);  // past car 0's turn at 9 s
  EXPECT_EQ(s.taken(), "000") << "car 0 drove out during its own turn";
  EXPECT_FALSE(s.car(1).node().activeSelf());
  s.seconds(3.0f);
  EXPECT_EQ(s.car(1).spaceselect, 1) << "the next turn sends the next car into bay 1";
  EXPECT_EQ(s.taken(), "100");
}

TEST(Dispatch, AnEmptyPoolWaitsItsTurnsInsteadOfSpinning) {
  Shop s;
  s.yard.node("emptyshop").setActive(true);
  // Returning at all is the point: a cycle that never waits would never give the frame back.
  s.seconds(7.0f);
  EXPECT_TRUE(s.yard.get<carmechs>("emptyshop").started());
}

// [SECTION] The drive

struct StopCase {
  std::initializer_list<int> open;
  int car;  // the car sent into the bay
  int bay;
  int stop;     // the stop's index on the bay's path
  float stopZ;  // where the path stops
  float x;
};

TEST(WreckedCar, StopsAtItsBaysStopAndAsksForTheWrench) {
  const StopCase cases[] = {
      {{1}, 0, 1, 4, 0.0f, 0.0f},
      {{2}, 0, 2, 4, 0.0f, 8.0f},
      {{3}, 0, 3, 5, 0.0f, 16.0f},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE("bay " + std::to_string(c.bay));
    Shop s;
    s.open(c.open);
    wreckedcar& car = s.car(c.car);
    ASSERT_TRUE(s.waitFor(car));
    EXPECT_EQ(car.spaceselect, c.bay);
    EXPECT_EQ(car.istop, c.stop);
    EXPECT_EQ(car.i, c.stop + 1) << "heads for the point past the stop once repaired";
    expectVec(car.node().position(), {c.x, 0, c.stopZ});
    expectVec(Shop::stopPoint(car), {c.x, 0, c.stopZ});
    EXPECT_EQ(car.whichimage, 0);
    EXPECT_TRUE(Shop::iconShown(car, 0));
    EXPECT_TRUE(car.wrench);
    EXPECT_FALSE(car.battery || car.engine || car.nitro);
    s.seconds(1.0f);
    expectVec(car.node().position(), {c.x, 0, c.stopZ});  // it waits
  }
}

TEST(WreckedCar, ARepairedCarDrivesToTheEndAndGoesBackToThePoolWrecked) {
  Shop s;
  wreckedcar& car = s.testcar;
  const glm::vec3 pool = car.node().localPosition();
  const glm::vec3 hood = car.fixedparts[0]->localEulerAngles();
  ParticleEffect& smoke = *car.smokes[0].get();
  ParticleEffect& happy = *car.happy.get();
  car.gopath();
  ASSERT_TRUE(s.waitFor(car));
  ASSERT_TRUE(smoke.isPlaying());

  car.repair();
  expectVec(car.fixedparts[0]->localEulerAngles(), {0, 0, 0});
  expectVec(car.fixedparts[1]->localEulerAngles(), {0, 0, 0});
  EXPECT_FALSE(smoke.isPlaying());
  EXPECT_TRUE(happy.isPlaying());
  EXPECT_FALSE(Shop::iconShown(car, 0));
  EXPECT_TRUE(car.go);
  s.seconds(0.3f);
  EXPECT_TRUE(car.go) << "it does not stop again after its stop";

  ASSERT_TRUE(s.tripOver(car));
  expectVec(car.node().localPosition(), pool);
  expectVec(car.fixedparts[0]->localEulerAngles(), hood);
  EXPECT_TRUE(car.pathselect.empty());
  EXPECT_EQ(car.i, 0);
  EXPECT_FALSE(car.go);
  EXPECT_TRUE(car.wrench) << "what it asked for stays asked";
}

struct ToolCase {
  const char* car;
  int tools;  // "activetool"
  std::set<int> asked;
};

TEST(WreckedCar, TheRequestIsDrawnBelowTheToolsAndTheIcons) {
  const ToolCase cases[] = {
      {"testcar", 1, {0}},          {"testcar", 2, {0, 1}},       {"testcar", 3, {0, 1, 2}},
      {"testcar", 4, {0, 1, 2, 3}}, {"testcar", 9, {0, 1, 2, 3}},  // more tools than icons
      {"shortcar", 4, {0, 1}},                                     // two icons only
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(std::string(c.car) + " with " + std::to_string(c.tools) + " tools");
    Shop s([&](prefs::Store& store) { setKey(store, Key::activetool, c.tools); });
    wreckedcar& car = s.yard.get<wreckedcar>(c.car);
    bool wreckedcar::*needs[] = {&wreckedcar::wrench, &wreckedcar::battery, &wreckedcar::engine,
                                 &wreckedcar::nitro};
    std::set<int> asked;
    for (int trip = 0; trip < 30; ++trip) {
      car.node().setActive(true);
      car.gopath();
      ASSERT_TRUE(s.waitFor(car));
      const int k = car.whichimage;
      asked.insert(k);
      ASSERT_TRUE(car.*needs[k]);
      EXPECT_TRUE(Shop::iconShown(car, k));
      car.repair();
      ASSERT_TRUE(s.tripOver(car));
    }
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(WreckedCar, APathTooShortForItsStopIsReportedAndEndsAtItsLastPoint) {
  Shop s;
  const auto& lines = s.yard.scene->log().lines();
  int reports = 0;
  for (const std::string& line : lines)
    if (line.find("shortcar") != std::string::npos && line.find("path ") != std::string::npos &&
        line.find("has 3 points") != std::string::npos)
      ++reports;
  EXPECT_EQ(reports, 1);
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("testcar"), std::string::npos) << line;

  wreckedcar& car = s.shortcar;
  car.gopath();
  ASSERT_TRUE(s.waitFor(car));
  expectVec(car.node().position(), {-60, 0, -8});
  car.repair();
  EXPECT_TRUE(s.tripOver(car));
  expectVec(car.node().localPosition(), {-60, 0, -14});
}

// [SECTION] The mechanic

TEST(Mechanic, TheItemArrivesInTheHandsThreeTenthsOfASecondAfterThePickUp) {
  Shop s;
  Animator& station = s.yard.get<Animator>("wrenchstation");
  Animator& figure = s.yard.get<Animator>("model");
  s.fetch("wrench");
  EXPECT_TRUE(s.role.carry);
  EXPECT_TRUE(station.isTriggerSet("open"));
  EXPECT_TRUE(figure.getBool("carry"));
  EXPECT_EQ(s.hands(), "") << "still on its way";
  s.seconds(0.3f);
  EXPECT_EQ(s.hands(), "wrench");
}

TEST(Mechanic, ATouchBeforeTheItemArrivesRepairsNothing) {
  Shop s;
  wreckedcar& car = s.testcar;
  car.gopath();
  ASSERT_TRUE(s.waitFor(car));
  s.fetch("wrench");
  s.touchBack(car);
  EXPECT_TRUE(car.waiting());
  s.home();
  s.seconds(0.3f);
  s.touchBack(car);
  EXPECT_FALSE(car.waiting()) << "now it does";
  EXPECT_EQ(s.hands(), "");
}

TEST(Mechanic, TheWrongItemDoesNothingAndTheRightOneReplacesIt) {
  Shop s;
  wreckedcar& car = s.testcar;
  car.gopath();
  ASSERT_TRUE(s.waitFor(car));
  ASSERT_TRUE(car.wrench);

  s.fetch("battery");
  s.seconds(0.4f);
  s.touchBack(car);
  EXPECT_TRUE(car.waiting());
  EXPECT_EQ(s.hands(), "battery");
  EXPECT_TRUE(s.role.carry);

  s.home();
  s.fetch("wrench");
  EXPECT_EQ(s.hands(), "") << "the battery is dropped at the pick-up";
  s.seconds(0.4f);
  EXPECT_EQ(s.hands(), "wrench");
  s.touchBack(car);
  EXPECT_TRUE(car.go);
  EXPECT_EQ(s.hands(), "");
  EXPECT_FALSE(s.role.carry);
  const Animator& figure = *s.yard.node("model").getComponent<Animator>();
  EXPECT_FALSE(figure.getBool("carry"));
  EXPECT_FALSE(figure.getBool("walkcarry"));
}

TEST(Mechanic, TwoPickUpsWithinTheDelayEndWithBothItems) {
  Shop s;
  s.fetch("wrench");
  s.fetch("engine");
  s.seconds(0.4f);
  EXPECT_EQ(s.hands(), "wrench engine");
}

// [SECTION] Repairs in the shop

TEST(Repair, ReleasesTheBayAndPaysFourBillsOfForty) {
  Shop s;
  s.open({1, 2});
  wreckedcar& car = s.car(0);
  ASSERT_TRUE(s.waitFor(car));
  const int before = s.money();
  s.fetch("wrench");
  s.seconds(0.4f);
  s.touchBack(car);
  EXPECT_EQ(s.taken().substr(0, 1), "0");
  EXPECT_EQ(s.bills(), "1111 0000 0000");
  s.home();
  s.seconds(2.0f);
  EXPECT_EQ(s.money(), before + 4 * 40);
  EXPECT_EQ(s.bills(), "0000 0000 0000") << "the bills hide as they arrive";
}

TEST(Repair, ACarDrivingInOrOutIsNotRepaired) {
  Shop s;
  s.open({1});
  wreckedcar& car0 = s.car(0);
  ASSERT_TRUE(s.waitFor(car0));
  const int paid = s.money();
  s.fetch("wrench");
  s.seconds(0.4f);
  s.touchBack(car0);
  s.home();
  ASSERT_TRUE(car0.go);

  // The next car books bay 1 while car 0, which asked for the wrench, still drives out.
  s.shop.dispatch(1);
  wreckedcar& car1 = s.car(1);
  ASSERT_EQ(s.taken(), "100");
  s.fetch("wrench");
  s.seconds(1.2f);  // the first bills have landed; car 0 is half-way out
  ASSERT_EQ(s.money(), paid + 160);
  ASSERT_TRUE(car0.go);
  s.touchFront(car0);
  s.home();
  EXPECT_EQ(s.hands(), "wrench") << "driving out";
  EXPECT_EQ(s.taken(), "100") << "car 1's booking stands";
  s.seconds(2.0f);
  EXPECT_EQ(s.money(), paid + 160) << "only the first repair paid";

  // Car 0 comes round again with its old wrench request; touched on its way in, it drives on.
  ASSERT_TRUE(s.tripOver(car0));
  ASSERT_TRUE(s.waitFor(car1));
  s.touchBack(car1);
  s.home();
  s.shop.space2 = true;  // bay 2 stays out of the way
  s.fetch("wrench");
  s.seconds(0.4f);
  s.shop.dispatch(0);
  ASSERT_EQ(car0.spaceselect, 1);
  s.seconds(0.5f);
  ASSERT_TRUE(car0.go && car0.wrench);
  s.touchFront(car0);
  s.home();
  EXPECT_EQ(s.hands(), "wrench") << "driving in";
  EXPECT_TRUE(s.shop.space1);
  ASSERT_TRUE(s.waitFor(car0));
  s.touchBack(car0);
  s.home();
  EXPECT_FALSE(s.shop.space1) << "waiting at its stop, it is repaired";
}

}  // namespace
}  // namespace gy::test
