// The tow truck in its test depot: boarding, the tutorial steps, getting out at the stacker,
// unloading at the rollers, the guide arrow and the parking hint.

#include <optional>
#include <string>
#include <vector>

#include "game/carriers/towcar.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/player/yard.hpp"
#include "game/production/rollers.hpp"
#include "game/tutorial/tut.hpp"
#include "platform/core/math.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/ui.hpp"

namespace gy::test {
namespace {

struct Depot {
  Yard yard;
  Node& character = yard.node("player");
  player& hub = yard.get<player>("player");
  Node& truckNode = yard.node("towtruck");
  towcar& truck = yard.get<towcar>("towtruck");
  cameramovement& rig = yard.get<cameramovement>("camera");

  explicit Depot(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, "../../carriers/data/depot.json", setUp) {}

  Image& ring(const char* truck = "towtruck") {
    return *yard.node(truck).find("ringholder/ring")->getComponent<Image>();
  }
  // Puts the character against the back of a truck (2 x 4, facing +z): the contact begins at the
  // next physics step.
  void touch(const char* truck = "towtruck") {
    character.setPosition(yard.node(truck).position() + glm::vec3(0, 0, -2.38f));
  }
  void walkAway() { character.setPosition({0, 0, -20}); }
  // Touches the truck until the ring is full; the caller checks that it boarded.
  void board(const char* truck = "towtruck") {
    touch(truck);
    yard.frames(kBoardingFrames);
  }
  // Moves the truck into a zone (a jump, so the body is put there): the zone is entered at the
  // next physics step.
  void enter(const char* zone, const char* truck = "towtruck") {
    yard.node(truck).setPosition(yard.node(zone).position());
    yard.steps(1);
  }
  bool hintShown(const char* name) { return yard.node(name).activeSelf(); }

  // The ring adds the frame time each frame, from the frame in which the contact begins. In
  // float, 60 frames of 1/60 s sum to 0.9999997, so the 61st frame is the one that boards.
  static constexpr int kBoardingFrames = 61;
};

// The stock fields of any of the four rollers.
struct Stock {
  int* counter;
  int* numheight;
  bool* rollon;
  Node* anchor;
  glm::vec3 height;
};
Stock stockOf(Node& n) {
  if (auto* r = n.getComponent<chassisroller>())
    return {&r->chassisadded, &r->numheight, &r->rollon, r->chassis.get(), r->height};
  if (auto* r = n.getComponent<tiresroller>())
    return {&r->tiresadded, &r->numheight, &r->rollon, r->tires.get(), r->height};
  if (auto* r = n.getComponent<enginesroller>())
    return {&r->enginesadded, &r->numheight, &r->rollon, r->engines.get(), r->height};
  auto* r = n.getComponent<carbodyroller>();
  return {&r->carbodyadded, &r->numheight, &r->rollon, r->carbody.get(), r->height};
}

// One kind of part as the truck carries it.
struct Kind {
  const char* roller;  // the roller's node, tagged like it
  int towcar::*counter;
  bool towcar::*carry;
  NodeRef towcar::*anchor;
  glm::vec3 towcar::*step;
  NodeRef towcar::*zone;
  std::optional<glm::vec3> turn;  // local Euler angles on the roller; none: kept as loaded
  int arrowBefore;
};
const Kind kChassis{
    "chassisroller",        &towcar::chassisadded,  &towcar::carryg,      &towcar::chassis,
    &towcar::chassisheight, &towcar::chassisroller, glm::vec3{0, -90, 0}, 1};
const Kind kTires{"tiresroller",          &towcar::tiresadded,  &towcar::carryt, &towcar::tires,
                  &towcar::chassisheight, &towcar::tiresroller, std::nullopt,    3};
const Kind kEngines{
    "enginesroller",        &towcar::enginesadded,  &towcar::carrye,         &towcar::engines,
    &towcar::enginesheight, &towcar::enginesroller, glm::vec3{-90, -90, 90}, 5};
const Kind kCarbody{
    "carbodyroller",        &towcar::carbodyadded,  &towcar::carryc,    &towcar::carbody,
    &towcar::carbodyheight, &towcar::carbodyroller, glm::vec3{0, 0, 0}, 7};

// Loads n parts of a kind as a generator would: children of the truck at the anchor plus the
// step per slot, the counter, heightc and the carry flag. Returns the parts, bottom first.
std::vector<Node*> load(Depot& d, const Kind& kind, int n, glm::vec3 turn = {0, 30, 0}) {
  towcar& t = d.truck;
  std::vector<Node*> parts;
  for (int k = 0; k < n; ++k) {
    Node& part = d.yard.scene->createNode("part" + std::to_string(k), &d.truckNode);
    part.setLocalPosition((t.*kind.anchor)->localPosition() + t.*kind.step * float(k));
    part.setLocalEulerAngles(turn);
    parts.push_back(&part);
  }
  t.*kind.counter = n;
  t.heightc = n;
  t.*kind.carry = true;
  return parts;
}

// [SECTION] Boarding

TEST(TowcarBoarding, BoardsInTheFrameTheRingReachesOne) {
  Depot d;
  Node& ringholder = *d.yard.node("towtruck").find("ringholder");
  d.touch();
  d.yard.frames(1);  // the contact begins: frame 1 of the ring
  EXPECT_TRUE(d.truck.fill);
  EXPECT_TRUE(ringholder.activeSelf());
  EXPECT_TRUE(d.truck.character.empty()) << "nobody is at the wheel before the ring is full";
  EXPECT_TRUE(d.hub.car.empty());
  d.yard.frames(Depot::kBoardingFrames - 2);
  EXPECT_NEAR(d.ring().fillAmount(), 1.0f, 1e-5f);
  EXPECT_FALSE(d.hub.cardrive) << "frame 60 is a hair short of a second";
  d.yard.frames(1);

  EXPECT_TRUE(d.hub.cardrive);
  EXPECT_EQ(d.hub.car, NodeRef(&d.truckNode));
  EXPECT_EQ(d.truck.character, NodeRef(&d.character));
  EXPECT_FALSE(d.truck.fill);
  EXPECT_FALSE(ringholder.activeSelf());
  EXPECT_EQ(d.ring().fillAmount(), 0.0f);
  EXPECT_FALSE(d.yard.node("body").getComponent<SkinnedRenderer>()->enabled());
  EXPECT_TRUE(d.character.getComponent<RigidBody>()->isKinematic);
  EXPECT_FALSE(d.character.getComponent<CapsuleCollider>()->enabled());
  const RigidBody& body = *d.truckNode.getComponent<RigidBody>();
  EXPECT_FALSE(body.isKinematic);
  EXPECT_EQ(body.constraints, RigidBody::FreezeRotationX | RigidBody::FreezeRotationZ)
      << "the scene's position freeze is cleared";
  EXPECT_EQ(d.rig.target1, NodeRef(&d.truckNode));
  EXPECT_TRUE(d.rig.drive);
  EXPECT_TRUE(d.hintShown("driver"));
  EXPECT_TRUE(d.hintShown("arrow"));

  d.yard.frames(120);
  EXPECT_TRUE(d.hub.cardrive) << "the contact that ends as the character vanishes changes nothing";
}

TEST(TowcarBoarding, WalkingAwayBeforeTheSecondEmptiesTheRing) {
  Depot d;
  d.touch();
  d.yard.frames(Depot::kBoardingFrames - 2);
  d.walkAway();
  d.yard.steps(1);
  EXPECT_FALSE(d.truck.fill);
  EXPECT_EQ(d.ring().fillAmount(), 0.0f);
  EXPECT_FALSE(d.yard.node("towtruck").find("ringholder")->activeSelf());
  d.yard.frames(120);
  EXPECT_FALSE(d.hub.cardrive);
  EXPECT_TRUE(d.hub.car.empty());
  EXPECT_TRUE(d.truckNode.getComponent<RigidBody>()->isKinematic);

  d.touch();  // a new contact starts the ring from empty
  d.yard.frames(Depot::kBoardingFrames - 1);
  EXPECT_FALSE(d.hub.cardrive);
  d.yard.frames(1);
  EXPECT_TRUE(d.hub.cardrive);
}

TEST(TowcarBoarding, ACharacterCarryingSomethingIsRefused) {
  Depot d;
  d.hub.carry = true;
  d.board();
  EXPECT_FALSE(d.truck.fill);
  EXPECT_FALSE(d.hub.cardrive);
}

TEST(TowcarBoarding, NoBoardingStartsOrCompletesWhileTheHubDrives) {
  // The character already sits in some vehicle: set before the contact, or while the ring fills.
  for (const int setAtFrame : {0, 30}) {
    SCOPED_TRACE(setAtFrame);
    Depot d;
    Node& other = d.yard.node("baretruck");
    auto drive = [&] {
      d.hub.cardrive = true;
      d.hub.car = NodeRef(&other);
    };
    if (setAtFrame == 0) drive();
    d.touch();
    d.yard.frames(setAtFrame);
    if (setAtFrame > 0) drive();
    d.yard.frames(Depot::kBoardingFrames);
    EXPECT_EQ(d.hub.car, NodeRef(&other));
    EXPECT_TRUE(d.truck.character.empty());
    EXPECT_FALSE(d.truck.fill);
    EXPECT_FALSE(d.yard.node("towtruck").find("ringholder")->activeSelf());
    EXPECT_TRUE(d.truckNode.getComponent<RigidBody>()->isKinematic);
    EXPECT_FALSE(d.rig.drive);
  }
}

TEST(TowcarBoarding, TouchingASecondTruckWhileTheFirstFillsBoardsTheFirstAndSteersIt) {
  Depot d;
  Node& a = d.truckNode;
  Node& b = d.yard.node("baretruck");
  // The character against A's left side; half a second later B comes up on its other side.
  d.character.setPosition(a.position() + glm::vec3(-1.38f, 0, 0));
  d.yard.frames(30);
  b.setPosition(a.position() + glm::vec3(-2.76f, 0, 0));
  d.yard.steps(1);
  ASSERT_TRUE(b.getComponent<towcar>()->fill) << "both rings fill";
  d.yard.frames(Depot::kBoardingFrames);
  EXPECT_TRUE(d.hub.cardrive);
  EXPECT_EQ(d.hub.car, NodeRef(&a)) << "the stick drives the truck that boarded";
  EXPECT_EQ(d.truck.character, NodeRef(&d.character));
  d.yard.frames(60);
  EXPECT_TRUE(b.getComponent<towcar>()->character.empty());
  EXPECT_TRUE(b.getComponent<RigidBody>()->isKinematic) << "B never boarded";
  EXPECT_EQ(d.hub.car, NodeRef(&a));
}

// [SECTION] Tutorial

TEST(TowcarTutorial, ZeroToOneAtBoardingAndOneToTwoAtTheFirstRollerZone) {
  Depot d;
  EXPECT_TRUE(d.hintShown("handtut")) << "a fresh game points at the truck";
  d.board();
  ASSERT_TRUE(d.hub.cardrive);
  EXPECT_EQ(getKey(d.yard.store, Key::tut), 1);
  EXPECT_FALSE(d.hintShown("handtut"));
  EXPECT_FALSE(d.hintShown("ftut"));
  EXPECT_TRUE(d.hintShown("arrowshow"));
  EXPECT_TRUE(d.hintShown("arrowtext"));

  d.enter("enginesroller");  // empty-handed
  EXPECT_EQ(getKey(d.yard.store, Key::tut), 2);
  EXPECT_FALSE(d.hintShown("arrowshow"));
  EXPECT_FALSE(d.hintShown("arrowtext"));
  EXPECT_EQ(*stockOf(d.yard.node("enginesroller")).counter, 0);
  EXPECT_FALSE(d.truck.one);

  d.enter("tiresroller");
  EXPECT_EQ(getKey(d.yard.store, Key::tut), 2) << "one step per game, not per zone";
}

TEST(TowcarTutorial, LaterStepsAreLeftAlone) {
  Depot d([](prefs::Store& s) { setKey(s, Key::tut, 3); });
  EXPECT_FALSE(d.hintShown("handtut"));
  d.board();
  d.enter("chassisroller");
  EXPECT_EQ(getKey(d.yard.store, Key::tut), 3);
  EXPECT_TRUE(d.hintShown("ftut")) << "the truck only hides the first hint at step 0";
}

// [SECTION] Getting out

TEST(TowcarStacker, TheDriverGetsOutTwoUnitsToTheTrucksLeft) {
  Depot d;
  d.board();
  d.truckNode.setEulerAngles({0, 90, 0});  // facing +x: its left is +z
  d.enter("stacker");
  const glm::vec3 truckAt = d.truckNode.position();
  d.yard.steps(1);

  expectVec(d.character.position(), truckAt + glm::vec3(0, 0, 2));
  EXPECT_FALSE(d.hub.cardrive);
  EXPECT_TRUE(d.yard.node("body").getComponent<SkinnedRenderer>()->enabled());
  EXPECT_TRUE(d.character.getComponent<CapsuleCollider>()->enabled());
  EXPECT_FALSE(d.character.getComponent<RigidBody>()->isKinematic);
  EXPECT_FALSE(d.rig.drive);
  EXPECT_EQ(d.rig.target1, NodeRef(&d.truckNode)) << "the rig keeps the truck as its target";
  EXPECT_FALSE(d.hintShown("driver"));
  EXPECT_FALSE(d.hintShown("parktext"));
  EXPECT_FALSE(d.truckNode.getComponent<RigidBody>()->isKinematic) << "the truck stays dynamic";
}

TEST(TowcarStacker, OnlyTheTruckThePlayerDrivesLetsSomebodyOut) {
  const struct {
    const char* name;
    const char* truck;
    bool boardFirst;  // boards the truck, gets out, then boards the other one
  } cases[] = {
      {"never boarded", "baretruck", false},
      {"boarded before, now parked", "towtruck", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Depot d;
    if (c.boardFirst) {
      d.board("towtruck");
      d.enter("stacker");
      d.yard.node("towtruck").setPosition({-40, 0, 0});
      d.yard.steps(1);
      d.board("baretruck");
      ASSERT_EQ(d.hub.car, NodeRef(&d.yard.node("baretruck")));
    }
    const glm::vec3 at = d.character.position();
    const bool driving = d.hub.cardrive;
    d.enter("stacker", c.truck);
    d.yard.steps(1);
    expectVec(d.character.position(), at);
    EXPECT_EQ(d.hub.cardrive, driving);
  }
}

// [SECTION] Unloading

TEST(TowcarUnloading, FourTiresLeaveInPointFourSecondsTopFirst) {
  Depot d;
  const std::vector<Node*> tires = load(d, kTires, 4);
  const std::vector<glm::quat> turns{tires[0]->rotation(), tires[3]->rotation()};
  Node& rollerNode = d.yard.node("tiresroller");
  const Stock roller = stockOf(rollerNode);
  d.enter("tiresroller");  // the first tire moves at once
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(*roller.counter, k);
    EXPECT_EQ(tires[4 - k]->parent(), &rollerNode) << "the top tire first";
    if (k < 4) {
      EXPECT_EQ(tires[3 - k]->parent(), &d.truckNode);
    }
    EXPECT_FALSE(*roller.rollon) << "the roller waits while a truck unloads";
    EXPECT_TRUE(d.truck.one);
    d.yard.frames(6);  // 0.1 s
  }
  // 24 frames (0.4 s) after the zone was entered.
  EXPECT_EQ(d.truck.tiresadded, 0);
  EXPECT_EQ(d.truck.heightc, 0);
  EXPECT_FALSE(d.truck.carryt);
  EXPECT_FALSE(d.truck.one);
  EXPECT_TRUE(*roller.rollon);
  EXPECT_EQ(*roller.numheight, 4);
  for (int k = 0; k < 4; ++k)  // slot k holds the tire that was k-th from the top
    expectVec(tires[3 - k]->localPosition(),
              roller.anchor->localPosition() + roller.height * float(k));
  EXPECT_LT(angleBetween(tires[0]->rotation(), turns[0]), 1e-3f) << "tires keep their turn";
  EXPECT_LT(angleBetween(tires[3]->rotation(), turns[1]), 1e-3f);
}

TEST(TowcarUnloading, EachKindAtItsRollerWithItsTurn) {
  for (const Kind* kind : {&kChassis, &kTires, &kEngines, &kCarbody}) {
    SCOPED_TRACE(kind->roller);
    Depot d;
    Node& rollerNode = d.yard.node(kind->roller);
    const Stock roller = stockOf(rollerNode);
    *roller.numheight = 3;  // two already there: the stack goes on from slot 3
    *roller.counter = 2;
    const std::vector<Node*> parts = load(d, *kind, 2);
    const glm::quat loaded = parts[0]->rotation();
    d.enter(kind->roller);
    d.yard.frames(12);
    EXPECT_EQ(d.truck.*kind->zone, NodeRef(&rollerNode));
    EXPECT_EQ(d.truck.*kind->counter, 0);
    EXPECT_FALSE(d.truck.*kind->carry);
    EXPECT_EQ(*roller.counter, 4);
    EXPECT_EQ(*roller.numheight, 5);
    expectVec(parts[1]->localPosition(), roller.anchor->localPosition() + roller.height * 3.0f);
    expectVec(parts[0]->localPosition(), roller.anchor->localPosition() + roller.height * 4.0f);
    for (Node* part : parts) {
      EXPECT_EQ(part->parent(), &rollerNode);
      const float off = kind->turn ? angleBetween(part->localRotation(), eulerToQuat(*kind->turn))
                                   : angleBetween(part->rotation(), loaded);
      EXPECT_LT(off, 1e-3f);
    }
  }
}

TEST(TowcarUnloading, AZoneOfAnotherKindOrWithoutARollerUnloadsNothing) {
  const struct {
    const char* zone;
    bool logged;
  } cases[] = {{"chassisroller", false}, {"fakeroller", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    Depot d;
    load(d, kTires, 4);
    d.enter(c.zone);
    d.yard.frames(30);
    EXPECT_EQ(d.truck.tiresadded, 4);
    EXPECT_TRUE(d.truck.carryt);
    EXPECT_FALSE(d.truck.one);
    EXPECT_EQ(d.truckNode.childCount(), d.truckNode.find("part0")->siblingIndex() + 4);
    EXPECT_EQ(*stockOf(d.yard.node("chassisroller")).counter, 0);
    // The truck's box and its trigger zone each enter the zone: the message may come twice.
    EXPECT_EQ(!d.yard.scene->log().lines().empty(), c.logged);
  }
}

TEST(TowcarUnloading, NoSecondRoutineWhileOneRuns) {
  Depot d;
  load(d, kTires, 4);
  d.enter("tiresroller");
  d.yard.frames(3);
  d.yard.node("towtruck").setPosition({0, 0, -30});  // out of the zone and straight back in
  d.yard.steps(1);
  d.enter("tiresroller");
  EXPECT_EQ(d.yard.scene->routines().count(), 1u);
  d.yard.frames(30);
  EXPECT_EQ(*stockOf(d.yard.node("tiresroller")).counter, 4) << "each tire arrives once";
  EXPECT_FALSE(d.truck.one);
}

TEST(TowcarUnloading, ACounterAboveTheStackStopsAtTheTrucksOwnChildren) {
  Depot d;
  load(d, kTires, 2);
  d.truck.tiresadded = 5;  // more than the truck holds
  const std::size_t own = d.truckNode.childCount() - 2;
  d.enter("tiresroller");
  d.yard.frames(60);
  EXPECT_EQ(d.truckNode.childCount(), own) << "the anchors and the ring stay on the truck";
  EXPECT_EQ(*stockOf(d.yard.node("tiresroller")).counter, 2);
  EXPECT_FALSE(d.truck.one) << "the truck can unload again";
  EXPECT_EQ(d.yard.scene->log().lines().size(), 1u);
}

// A switched-off towcar never starts, yet its truck still meets zones: pushed into a car-body
// roller's zone with cars counted in its slots, it must give the roller none of its own nodes.
TEST(TowcarUnloading, ASwitchedOffTruckKeepsItsOwnChildrenAtARoller) {
  Depot d;
  Node& hauler = d.yard.node("hauler");
  towcar& record = d.yard.get<towcar>("hauler");
  ASSERT_FALSE(record.enabled());
  Node& holder = *hauler.find("stack");
  for (int k = 0; k < 2; ++k)
    d.yard.scene->createNode("car" + std::to_string(k), &holder);
  record.carbodyadded = record.heightc = 2;
  const std::size_t children = hauler.childCount();
  Node& rollerNode = d.yard.node("carbodyroller");
  const std::size_t rollerChildren = rollerNode.childCount();
  d.enter("carbodyroller", "hauler");
  d.yard.frames(30);
  EXPECT_EQ(hauler.childCount(), children) << "the sign and the bills stay on the truck";
  EXPECT_EQ(holder.childCount(), 2u);
  EXPECT_EQ(rollerNode.childCount(), rollerChildren);
  const Stock roller = stockOf(rollerNode);
  EXPECT_EQ(*roller.counter, 0);
  EXPECT_EQ(*roller.numheight, 0);
  EXPECT_TRUE(*roller.rollon);
  EXPECT_EQ(record.carbodyadded, 2) << "its cars are still counted";
  EXPECT_FALSE(record.one);
}

// [SECTION] Guide arrow

TEST(TowcarArrow, StepsThroughTheRouteAndRidesOnTheCharacterAfterTheStacker) {
  Depot d;
  ASSERT_TRUE(d.truck.arrowshow);
  d.board();
  const struct {
    const char* zone;
    int before, after;
  } steps[] = {
      {"chassisroller", 1, 2}, {"tiresroller", 3, 4}, {"enginesroller", 5, 6},
      {"carbodyroller", 7, 8}, {"tiresroller", 5, 5},  // not its step: unchanged
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.zone);
    d.truck.arrownum = s.before;
    d.enter(s.zone);
    EXPECT_EQ(d.truck.arrownum, s.after);
  }

  d.truck.arrownum = 1;  // towards p1 at (0, 0, 40)
  d.yard.node("towtruck").setPosition({0, 0, 0});
  d.yard.frames(2);
  Node& arrow = d.yard.node("arrow");
  const glm::vec3 towards = d.yard.node("p1").position() - arrow.position();
  EXPECT_LT(angleBetween(arrow.rotation(), lookRotation({towards.x, 0, towards.z})), 0.01f);

  d.truck.arrownum = 8;
  d.enter("stacker");
  EXPECT_EQ(d.truck.arrownum, 9);
  EXPECT_EQ(arrow.parent(), &d.character);
  expectVec(arrow.position(), d.character.position() + glm::vec3(0, 3.2f, 0));
  EXPECT_EQ(d.hub.towcar.get(), &d.truck);
}

TEST(TowcarArrow, AfterAFinishedRunNoArrowAndNoSteps) {
  Depot d([](prefs::Store& s) { setKey(s, Key::arrowtut, 1); });
  EXPECT_FALSE(d.truck.arrowshow);
  d.board();
  ASSERT_TRUE(d.hub.cardrive);
  EXPECT_FALSE(d.hintShown("arrow"));
  d.truck.arrownum = 1;
  d.enter("chassisroller");
  EXPECT_EQ(d.truck.arrownum, 1);
  d.truck.arrownum = 8;
  d.enter("stacker");
  EXPECT_EQ(d.truck.arrownum, 8);
  EXPECT_EQ(d.yard.node("arrow").parent(), &d.truckNode);
  EXPECT_FALSE(d.hub.towcar);
}

TEST(TowcarArrow, ArrowoffEndsTheRunAndCountsIt) {
  Depot d([](prefs::Store& s) { setKey(s, Key::arrowtut, -2); });
  ASSERT_TRUE(d.truck.arrowshow);
  d.truck.arrowoff();
  EXPECT_FALSE(d.truck.arrowshow);
  EXPECT_EQ(getKey(d.yard.store, Key::arrowtut), -1);
}

// [SECTION] Parking hint

TEST(TowcarParking, TheHintStaysThreeSeconds) {
  Depot d;
  d.truck.onparkt();
  EXPECT_TRUE(d.hintShown("parktext"));
  d.yard.frames(179);
  EXPECT_TRUE(d.hintShown("parktext"));
  d.yard.frames(2);
  EXPECT_FALSE(d.hintShown("parktext"));
}

}  // namespace
}  // namespace gy::test
