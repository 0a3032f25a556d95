// The finished car on its test lot: the wheels of the tire level, the ride from the roller's
// point, parking (and a full parking halting the line), the tutorial's sale step, the player
// boarding, the truck's parking hint, the hand-over at the sell point and the drive-off.

#include <functional>
#include <string>

#include "game/sales/lot.hpp"
#include "platform/core/math.hpp"
#include "platform/fx/fx.hpp"
#include "platform/physics/physics.hpp"

namespace gy::test {
namespace {

// [SECTION] Wheels and the ride

TEST(WholecarWheels, ShowsTheSetOfTheTireLevelNearestAValidOne) {
  struct Case {
    int tires;
    int shown;
  };
  // Below 0 and beyond the seven sets the nearest set there is.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{6, 6}, Case{9, 6}, Case{-2, 0}}) {
    SCOPED_TRACE(c.tires);
    Lot lot([&](prefs::Store& s) { setKey(s, Key::tires, c.tires); });
    lot.putOn();
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(lot.wheelSet(k).activeSelf(), k == c.shown) << "wheel set " << k;
    EXPECT_EQ(lot.car.wfl, NodeRef(lot.wheelSet(c.shown).child(0)));
    EXPECT_EQ(lot.car.wfr, NodeRef(lot.wheelSet(c.shown).child(3)));
    EXPECT_TRUE(lot.car.rollon);
  }
}

TEST(WholecarRide, HeadsForThePointTheRollerGivesAtTheConveyorSpeed) {
  Lot lot([](prefs::Store& s) { s.setFloat(static_cast<prefs::KeyId>(Key::conveyspeed), 6.0f); });
  lot.putOn(2);  // the car stands on point 0 and skips point 1
  lot.yard.frames(1);
  expectVec(lot.carNode.position(), lot.point(0) + glm::vec3(0.1f, 0, 0));

  lot.line.stopsell = true;  // a full parking pauses every car on the line
  lot.yard.frames(30);
  expectVec(lot.carNode.position(), lot.point(0) + glm::vec3(0.1f, 0, 0));
  lot.line.stopsell = false;

  int frames = 1;
  while (lot.car.i == 2 && frames < 1000)
    lot.yard.frames(1), ++frames;
  EXPECT_EQ(frames, 200) << "20 units at 6 units per second, landing exactly on the point";
  expectVec(lot.carNode.position(), lot.point(2), 0.0f);
  EXPECT_EQ(lot.car.i, 3);
  lot.yard.frames(30);  // turning towards the last point, which lies along +z
  EXPECT_GT(lot.carNode.forward().z, 0.5f);
  lot.yard.frames(60);
  EXPECT_TRUE(lot.car.parked);
}

TEST(WholecarRide, APointPastTheEndOfThePathIsTheLastOne) {
  Lot lot;
  lot.putOn(26);  // the record's own default, on a path of four points
  lot.yard.frames(1);
  EXPECT_EQ(lot.car.i, 3);
  const glm::vec3 towards = glm::normalize(lot.point(3) - lot.point(0));
  expectVec(lot.carNode.position(), lot.point(0) + towards * (2.0f / 60.0f));
}

// [SECTION] Parking

TEST(WholecarParking, TakesTheFirstFreeShownSpotInHierarchyOrder) {
  struct Case {
    bool spot1Taken;
    const char* expected;
  };
  // spot0 is hidden (a parking space not unlocked yet); spot2 lies a level deeper than spot1.
  for (const Case c : {Case{false, "spot1"}, Case{true, "spot2"}}) {
    SCOPED_TRACE(c.expected);
    Lot lot;
    lot.spot1.spot = c.spot1Taken;
    lot.line.stop = true;  // as the warning step leaves it while another car waited
    const int smoke = lot.yard.get<ParticleEffect>("exhaust").playCount();
    lot.parkNow();
    parkingspot& taken = lot.yard.get<parkingspot>(c.expected);
    EXPECT_TRUE(lot.car.parked);
    EXPECT_TRUE(lot.car.done);
    EXPECT_FALSE(lot.car.rollon);
    EXPECT_TRUE(taken.spot);
    EXPECT_EQ(lot.car.parkingspot.get(), &taken);
    EXPECT_FALSE(lot.yard.get<parkingspot>("spot0").spot);
    expectVec(lot.carNode.position(), taken.node().position(), 0.0f);
    EXPECT_EQ(lot.yard.get<ParticleEffect>("exhaust").playCount(), smoke + 1);
    EXPECT_FALSE(lot.line.stop);
    EXPECT_FALSE(lot.line.stopsell);
  }
}

TEST(WholecarParking, ACarBodyCarriedOnATruckIsSolidAgainOnceParked) {
  Lot lot;
  // The station switched the body's capsule off when it loaded the car body onto a truck.
  auto& capsule = lot.carNode.addComponent<CapsuleCollider>();
  capsule.setEnabled(false);
  lot.parkNow();
  EXPECT_TRUE(capsule.enabled());
  EXPECT_TRUE(lot.zone(lot.carNode).enabled());
}

TEST(WholecarParking, AFullParkingHaltsTheLineUntilASpotFrees) {
  Lot lot;
  lot.spot1.spot = lot.spot2.spot = true;
  lot.parkNow();
  EXPECT_TRUE(lot.line.stopsell);
  EXPECT_TRUE(lot.line.stop);
  lot.yard.frames(120);
  EXPECT_FALSE(lot.car.parked);
  EXPECT_TRUE(lot.car.rollon) << "it tries again every frame";
  expectVec(lot.carNode.position(), lot.point(3), 0.0f);

  lot.spot2.spot = false;
  lot.yard.frames(1);
  EXPECT_TRUE(lot.car.parked);
  EXPECT_EQ(lot.car.parkingspot.get(), &lot.spot2);
  EXPECT_FALSE(lot.line.stopsell);
  EXPECT_FALSE(lot.line.stop);
}

TEST(WholecarParking, TwoCarsOffTheLineTakeTwoSpots) {
  Lot lot;
  wholecar& second = lot.secondCar();
  lot.parkNow();
  lot.parkNow(second);
  EXPECT_EQ(lot.car.parkingspot.get(), &lot.spot1);
  EXPECT_EQ(second.parkingspot.get(), &lot.spot2);
}

// [SECTION] The tutorial's sale step

TEST(WholecarTutorial, TheFirstCarParkedAtStepTwoStartsTheSaleShowcase) {
  struct Case {
    const char* name;
    int tut;
    int arrowtut;
    const char* lastDriven;  // the rig's target1; null: none yet
    int tutAfter;
    bool showcase;
    bool arrowShown;
  };
  const Case cases[] = {
      {"the truck with its arrow", 2, 0, "towtruck", 3, true, true},
      // The truck last driven may have no arrow, may be no truck, or may not exist: the step
      // still advances and the showcase still starts.
      {"a truck without an arrow", 2, 0, "baretruck", 3, true, false},
      {"something that is no truck", 2, 0, "yardmark", 3, true, false},
      {"nothing driven yet", 2, 0, nullptr, 3, true, false},
      // An arrow whose runs are over stays hidden: nothing would ever hide it again.
      {"a truck whose arrow is done", 2, 1, "towtruck", 3, true, false},
      {"another step", 1, 0, "towtruck", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lot lot([&](prefs::Store& s) {
      setKey(s, Key::tut, c.tut);
      setKey(s, Key::arrowtut, c.arrowtut);
    });
    lot.rig.target1 = c.lastDriven ? NodeRef(&lot.yard.node(c.lastDriven)) : NodeRef();
    lot.parkNow();
    EXPECT_TRUE(lot.car.parked);
    EXPECT_EQ(getKey(lot.yard.store, Key::tut), c.tutAfter);
    EXPECT_EQ(lot.rig.sellmo, c.showcase);
    EXPECT_EQ(lot.yard.node("arrow").activeSelf(), c.arrowShown);
  }
}

// [SECTION] Boarding

TEST(WholecarBoarding, ThePlayerBoardsAParkedCarAndFreesItsSpot) {
  Lot lot;
  lot.parkNow();
  lot.spot1.picked = true;
  lot.board(lot.carNode);

  EXPECT_TRUE(lot.car.ondrive);
  EXPECT_FALSE(lot.spot1.spot);
  EXPECT_FALSE(lot.spot1.picked);
  EXPECT_EQ(lot.car.character, NodeRef(&lot.character));
  EXPECT_EQ(lot.hub.car, NodeRef(&lot.carNode));
  EXPECT_TRUE(lot.hub.cardrive);
  EXPECT_TRUE(lot.hub.wholecard);
  EXPECT_FALSE(lot.yard.node("body").getComponent<SkinnedRenderer>()->enabled());
  EXPECT_TRUE(lot.character.getComponent<RigidBody>()->isKinematic);
  EXPECT_FALSE(lot.character.getComponent<CapsuleCollider>()->enabled());
  const RigidBody& body = *lot.carNode.getComponent<RigidBody>();
  EXPECT_FALSE(body.isKinematic);
  EXPECT_EQ(body.constraints, RigidBody::FreezeRotationX | RigidBody::FreezeRotationZ);
  EXPECT_EQ(lot.rig.target1, NodeRef(&lot.carNode));
  EXPECT_TRUE(lot.rig.drive);
}

// A spot whose car was just taken is free for the next car off the line only once that car has
// driven clear of it: set down on top of it, the next car wedged the one just taken between its
// neighbours, where it could neither drive out nor be sold, and the salesmen waited for it.
TEST(WholecarParking, ASpotJustLeftTakesTheNextCarOnceTheCarTakenHasDrivenClear) {
  struct Case {
    const char* name;
    int salesmen;
    std::function<void(Lot&)> take;
  };
  const Case cases[] = {
      {"the player boards it", 0, [](Lot& lot) { lot.board(lot.carNode); }},
      {"a salesman takes it", 1,
       [](Lot& lot) {
         ASSERT_TRUE(lot.runUntil([&] { return lot.car.ondrive; }));
         lot.hub.wholecard = true;  // its route pauses while the player drives another car
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lot lot([&](prefs::Store& s) { setKey(s, Key::salesmen, c.salesmen); });
    wholecar& second = lot.secondCar();
    // The only spot is the one the car leaves (and no salesman walks to the other).
    lot.spot2.spot = lot.spot2.picked = true;
    lot.parkNow();
    c.take(lot);
    ASSERT_TRUE(lot.car.ondrive);
    ASSERT_FALSE(lot.spot1.spot);

    lot.parkNow(second);
    lot.yard.frames(30);
    EXPECT_FALSE(second.parked) << "the car just taken still stands there";
    EXPECT_TRUE(lot.line.stopsell);
    const glm::vec3 spot = lot.spot1.node().position();
    EXPECT_LT(glm::distance(lot.carNode.position(), spot), 0.5f) << "nothing pushed it away";

    lot.carNode.setPosition(spot + glm::vec3(-4.5f, 0, 0));  // it has driven off
    lot.yard.frames(1);
    EXPECT_TRUE(second.parked);
    EXPECT_EQ(second.parkingspot.get(), &lot.spot1);
    EXPECT_FALSE(lot.line.stopsell);
  }
}

TEST(WholecarBoarding, NobodyBoardsACarThatIsNotParkedOrAHubThatIsBusy) {
  struct Case {
    const char* name;
    bool parked;
    bool carry;
    bool cardrive;
  };
  for (const Case c : {Case{"riding", false, false, false}, Case{"hands full", true, true, false},
                       Case{"at another wheel", true, false, true}}) {
    SCOPED_TRACE(c.name);
    Lot lot;
    if (c.parked) {
      lot.parkNow();
    } else {
      lot.putOn();
      lot.line.stopsell = true;  // the car stays where the character meets it
    }
    lot.hub.carry = c.carry;
    lot.hub.cardrive = c.cardrive;
    lot.board(lot.carNode);
    EXPECT_FALSE(lot.car.ondrive);
    EXPECT_TRUE(lot.car.character.empty());
    EXPECT_TRUE(lot.carNode.getComponent<RigidBody>()->isKinematic);
    EXPECT_EQ(lot.spot1.spot, c.parked);
  }
}

TEST(WholecarBoarding, TheGuideArrowMovesOntoTheFirstCarBoardedOnly) {
  Lot lot;
  wholecar& second = lot.secondCar();
  lot.parkNow();
  lot.parkNow(second);
  lot.hub.towcar = &lot.truck;  // the character got out of the truck with its arrow on
  lot.truck.arrownum = 9;
  Node& arrow = lot.yard.node("arrow");

  lot.board(lot.carNode);
  EXPECT_EQ(lot.car.towcar.get(), &lot.truck);
  EXPECT_EQ(lot.truck.arrownum, 10);
  EXPECT_EQ(arrow.parent(), &lot.carNode);
  expectVec(arrow.position(), lot.carNode.position() + glm::vec3(0, 3.2f, 0));
  EXPECT_TRUE(lot.hub.towcar.handle().empty()) << "the hub lets go of the truck";

  // Sold at the sell point: the arrow's run ends and counts once.
  lot.toSellPoint(lot.carNode);
  lot.yard.steps(2);
  ASSERT_TRUE(lot.car.onesell);
  EXPECT_FALSE(arrow.activeSelf());
  EXPECT_FALSE(lot.truck.arrowshow);
  EXPECT_EQ(getKey(lot.yard.store, Key::arrowtut), 1);

  // The next car boarded carries no arrow and counts nothing when it is handed over.
  lot.carNode.setPosition({60, 0, -30});
  lot.sell.selling = false;
  lot.board(second.node());
  ASSERT_TRUE(second.ondrive);
  EXPECT_EQ(second.towcar.get(), nullptr);
  EXPECT_EQ(lot.truck.arrownum, 10);
  EXPECT_EQ(arrow.parent(), &lot.carNode);
  lot.toSellPoint(second.node());
  lot.yard.steps(2);
  ASSERT_TRUE(second.onesell);
  EXPECT_EQ(getKey(lot.yard.store, Key::arrowtut), 1);
}

TEST(WholecarBoarding, ATruckWhoseGuideIsOverLendsNoArrow) {
  // The hub still names the truck (a guide that ended while the character walked), but the
  // truck's arrow is off: the car neither takes it nor counts a run at its sale.
  Lot lot;
  lot.parkNow();
  lot.hub.towcar = &lot.truck;
  lot.truck.arrowshow = false;
  lot.truck.arrownum = 9;
  Node& arrow = lot.yard.node("arrow");
  Node* arrowParent = arrow.parent();

  lot.board(lot.carNode);
  ASSERT_TRUE(lot.car.ondrive);
  EXPECT_EQ(lot.car.towcar.get(), nullptr);
  EXPECT_EQ(lot.truck.arrownum, 9);
  EXPECT_EQ(arrow.parent(), arrowParent);
  EXPECT_TRUE(lot.hub.towcar.handle().empty());
  lot.toSellPoint(lot.carNode);
  lot.yard.steps(2);
  ASSERT_TRUE(lot.car.onesell);
  EXPECT_EQ(getKey(lot.yard.store, Key::arrowtut), 0);
}

// [SECTION] The trucks

TEST(WholecarParkingHint, AnEmptyTruckBumpingAnUntakenCarShowsItsHint) {
  struct Case {
    const char* name;
    bool towcar::*carry;  // null: empty
    bool taken;
    bool hint;
  };
  const Case cases[] = {
      {"empty", nullptr, false, true},
      {"chassis", &towcar::carryg, false, false},
      {"tires", &towcar::carryt, false, false},
      {"engines", &towcar::carrye, false, false},
      {"car bodies", &towcar::carryc, false, false},
      {"the car is taken", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lot lot;
    lot.parkNow();
    lot.car.ondrive = c.taken;
    if (c.carry) lot.truck.*c.carry = true;
    lot.yard.node("towtruck").setPosition(lot.carNode.position() + glm::vec3(0, 0, -3.98f));
    lot.yard.steps(1);
    EXPECT_EQ(lot.yard.node("parktext").activeSelf(), c.hint);
  }
}

// [SECTION] The sell point

TEST(WholecarSale, TheDriverGetsOutAndTheSellPointTakesTheCarOnce) {
  Lot lot;
  lot.parkNow();
  lot.board(lot.carNode);
  lot.car.wfl->setLocalEulerAngles({0, 130, 0});  // steering as the joystick left it
  lot.car.wfr->setLocalEulerAngles({0, -50, 0});
  lot.toSellPoint(lot.carNode);
  lot.yard.steps(1);  // entered
  lot.yard.steps(1);  // stayed

  EXPECT_TRUE(lot.car.onesell);
  EXPECT_TRUE(lot.sell.selling);
  EXPECT_EQ(lot.sent(), 1);
  EXPECT_EQ(lot.sell.car, NodeRef(&lot.carNode));
  EXPECT_EQ(lot.car.sellingpoint, NodeRef(&lot.sellNode));
  expectVec(lot.car.wfl->localEulerAngles(), {0, 90, 0}, 1e-3f);
  expectVec(lot.car.wfr->localRotation() * glm::vec3(0, 0, 1),
            eulerToQuat({0, -90, 0}) * glm::vec3(0, 0, 1), 1e-4f);
  // Out on the car's left, visible, solid and back on foot.
  expectVec(lot.character.position(), lot.carNode.position() - 2.0f * lot.carNode.right(), 1e-3f);
  EXPECT_FALSE(lot.hub.cardrive);
  EXPECT_FALSE(lot.hub.wholecard);
  EXPECT_TRUE(lot.yard.node("body").getComponent<SkinnedRenderer>()->enabled());
  EXPECT_TRUE(lot.character.getComponent<CapsuleCollider>()->enabled());
  EXPECT_FALSE(lot.character.getComponent<RigidBody>()->isKinematic);
  EXPECT_FALSE(lot.rig.drive);

  lot.sell.selling = false;  // the buyer reached the car: the car is not handed over again
  lot.yard.steps(10);
  EXPECT_EQ(lot.sent(), 1);
}

TEST(WholecarSale, ACarWaitsInTheZoneWhileAnotherSaleIsUnderWay) {
  Lot lot;
  lot.parkNow();
  lot.board(lot.carNode);
  lot.sell.selling = true;  // a buyer walks to another car
  lot.toSellPoint(lot.carNode);
  lot.yard.steps(20);
  EXPECT_FALSE(lot.car.onesell);
  EXPECT_EQ(lot.sent(), 0);
  EXPECT_TRUE(lot.hub.cardrive) << "the driver waits at the wheel";

  lot.sell.selling = false;
  lot.yard.steps(1);
  EXPECT_TRUE(lot.car.onesell);
  EXPECT_EQ(lot.sent(), 1);
}

TEST(WholecarSale, ACarNotParkedYetIsNeitherTakenNorSold) {
  // On a stack, on the hook or riding, the zone is off whatever the scene says.
  Lot lot;
  EXPECT_FALSE(lot.zone(lot.carNode).enabled());
  lot.toSellPoint(lot.carNode);  // a car body carried through the sell point's zone
  lot.yard.steps(5);
  EXPECT_FALSE(lot.car.onesell);

  lot.putOn();  // and riding there, held by a full parking elsewhere
  lot.line.stopsell = true;
  lot.yard.steps(5);
  EXPECT_FALSE(lot.car.onesell);
  EXPECT_EQ(lot.sent(), 0);
  EXPECT_FALSE(lot.zone(lot.carNode).enabled());

  lot.line.stopsell = false;
  lot.parkNow();
  EXPECT_TRUE(lot.zone(lot.carNode).enabled()) << "parked, the zone opens";
}

TEST(WholecarSale, ASoldCarDrivesThroughBothExitsAndDisappears) {
  Lot lot;
  lot.parkNow();
  lot.board(lot.carNode);
  lot.toSellPoint(lot.carNode);
  lot.yard.steps(2);
  ASSERT_TRUE(lot.car.onesell);
  const Node& exit1 = *lot.sellNode.child(1);
  const Node& exit2 = *lot.sellNode.child(2);

  lot.car.sold = true;
  const glm::vec3 from = lot.carNode.position();
  lot.yard.frames(1);
  EXPECT_TRUE(lot.carNode.getComponent<RigidBody>()->isKinematic);
  EXPECT_NEAR(glm::length(lot.carNode.position() - from), 0.1f, 1e-4f) << "6 units per second";

  int frames = 0;
  while (lot.car.isold == 1 && frames < 1000)
    lot.yard.frames(1), ++frames;
  EXPECT_EQ(lot.car.isold, 2);
  expectVec(lot.carNode.position(), exit1.position(), 0.0f);
  const NodeRef car = lot.carNode.handle();
  glm::vec3 last = lot.carNode.position();
  while (car && car->activeSelf() && frames < 2000) {
    last = car->position();
    lot.yard.frames(1), ++frames;
  }
  expectVec(last, exit2.position(), 0.05f);
  EXPECT_FALSE(car) << "a car that drove off is recycled at the end of that frame";
}

}  // namespace
}  // namespace gy::test
