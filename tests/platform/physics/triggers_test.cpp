#include "physics_fixture.hpp"

namespace gy::test {
namespace {

struct Triggers : FloorScene {
  // A static zone 2 x 2 at the origin and a kinematic ball of radius 0.5 far to its left.
  Node& zone = node("zone", {0, 0, 0});
  Node& ball = node("ball", {-5, 0, 0});
  BoxCollider& zoneShape = box(zone, {2, 1, 2}, true);
  SphereCollider& ballShape = sphere(ball, 0.5f);
  RigidBody& ballBody = body(ball, true);

  Triggers() {
    listen(zone);
    listen(ball);
    scene.makeLive();
    step();
  }
};

TEST_F(Triggers, AKinematicBodyMovedByCodeEntersStaysAndLeaves) {
  const std::uint64_t first = now() + 1;
  for (float x : {-1.2f, -0.5f, 0.4f, 3.0f, 3.0f}) {
    ball.setPosition({x, 0, 0});
    step();
  }
  // Enter in the first step of the overlap, stays from the next one, exit in the first step
  // after; the zone was switched on first, so its side hears each event first.
  EXPECT_EQ(at(first), (Lines{"zone enter ball", "ball enter zone"}));
  EXPECT_EQ(at(first + 1), (Lines{"zone stay ball", "ball stay zone"}));
  EXPECT_EQ(at(first + 2), (Lines{"zone stay ball", "ball stay zone"}));
  EXPECT_EQ(at(first + 3), (Lines{"zone exit ball", "ball exit zone"}));
  EXPECT_EQ(at(first + 4), Lines{});
  EXPECT_EQ(journal.size(), 8u);
}

// Once neither side moves, the pair's answer is kept: the stays go on step after step. What
// comes to stand in the zone without moving (a ball switched on there, its shape grown, a ball
// brought back) enters all the same; a ball switched off there exits.
TEST_F(Triggers, WhatStandsStillInAZoneStaysAndWhatAppearsThereEnters) {
  ball.setPosition({0, 0, 0});
  step();
  const std::uint64_t first = now() + 1;
  steps(3);
  for (std::uint64_t k = first; k < first + 3; ++k)
    EXPECT_EQ(at(k), (Lines{"zone stay ball", "ball stay zone"}));

  Node& other = node("other", {0.5f, 0, 0.5f});
  sphere(other, 0.2f);
  body(other, true);
  listen(other);
  step();
  EXPECT_EQ(at(now()),
            (Lines{"zone enter other", "other enter zone", "zone stay ball", "ball stay zone"}));
  other.setActive(false);
  step();
  EXPECT_EQ(at(now()), (Lines{"zone exit other", "zone stay ball", "ball stay zone"}));

  ballShape.radius = 0.1f;
  ball.setPosition({1.4f, 0, 0});  // clear of the zone's edge at 1.0
  step();
  EXPECT_EQ(at(now()), (Lines{"zone exit ball", "ball exit zone"}));
  ballShape.radius = 0.5f;  // grown where it stands: over the edge again
  step();
  EXPECT_EQ(at(now()), (Lines{"zone enter ball", "ball enter zone"}));
}

TEST_F(Triggers, PairsWithoutARigidBodyRaiseNothing) {
  ball.setPosition({0, 0, 0});
  ballBody.setEnabled(false);  // the ball is now a static collider in the zone
  Node& otherZone = node("otherZone", {0.5f, 0, 0});
  box(otherZone, {1, 1, 1}, true);
  listen(otherZone);
  steps(3);
  EXPECT_EQ(journal, Lines{}) << "static colliders and static triggers never meet";

  // With a body again the ball meets both zones; the two static zones still do not meet.
  ballBody.setEnabled(true);
  step();
  EXPECT_EQ(at(now()), (Lines{"zone enter ball", "ball enter zone", "ball enter otherZone",
                              "otherZone enter ball"}));
}

TEST_F(Triggers, TwoTriggersMeetOnceWhenOneHasABody) {
  ballShape.isTrigger = true;
  ball.setPosition({0.8f, 0, 0});
  step();
  EXPECT_EQ(at(now()), (Lines{"zone enter ball", "ball enter zone"}));
  step();
  EXPECT_EQ(at(now()), (Lines{"zone stay ball", "ball stay zone"}));
}

struct SwitchOff {
  const char* what;
  std::function<void(Triggers&, bool on)> set;
  Lines exitLines;
};

TEST_F(Triggers, SwitchingEitherSideOffEndsTheOverlapWithAnExit) {
  const SwitchOff cases[] = {
      {"hide the ball", [](Triggers& t, bool on) { t.ball.setActive(on); }, {"zone exit ball"}},
      {"disable the ball's collider",
       [](Triggers& t, bool on) { t.ballShape.setEnabled(on); },
       {"zone exit ball", "ball exit zone"}},
      {"hide the zone", [](Triggers& t, bool on) { t.zone.setActive(on); }, {"ball exit zone"}},
      {"disable the zone's collider",
       [](Triggers& t, bool on) { t.zoneShape.setEnabled(on); },
       {"zone exit ball", "ball exit zone"}},
      {"disable the ball's body",
       [](Triggers& t, bool on) { t.ballBody.setEnabled(on); },
       {"zone exit ball", "ball exit zone"}},
  };
  for (const SwitchOff& c : cases) {
    SCOPED_TRACE(c.what);
    ball.setPosition({0, 0, 0});
    steps(2);
    ASSERT_EQ(at(now()), (Lines{"zone stay ball", "ball stay zone"}));
    c.set(*this, false);
    step();
    EXPECT_EQ(at(now()), c.exitLines);
    step();
    EXPECT_EQ(at(now()), Lines{});
    c.set(*this, true);
    step();
    EXPECT_EQ(at(now()), (Lines{"zone enter ball", "ball enter zone"})) << "back on: a new overlap";
  }
  // Off and on again between two steps: the old overlap ends and a new one begins.
  ballShape.setEnabled(false);
  ballShape.setEnabled(true);
  step();
  EXPECT_EQ(at(now()),
            (Lines{"zone exit ball", "ball exit zone", "zone enter ball", "ball enter zone"}));
}

TEST_F(Triggers, DestroyingANodeSendsTheExitAsItGoes) {
  ball.setPosition({0, 0, 0});
  steps(2);
  const std::size_t bodies = world.bodyCount();
  scene.destroy(ball);
  scene.runFrame(kFrame);  // retired at the end of this frame, after any step of the frame
  const std::string step = std::to_string(now()) + " ";
  EXPECT_EQ(journal.back(), step + "zone exit ball");
  EXPECT_EQ(world.bodyCount(), bodies - 1);
  const std::size_t lines = journal.size();
  steps(2);
  EXPECT_EQ(journal.size(), lines) << "nothing more about the ball";
}

TEST_F(Triggers, CallbacksMayHideAndDestroyNodesDuringTheEvents) {
  // Three balls enter in the same step; the zone hides the first, destroys the second and hides
  // itself at the third: every event after that is dropped or sent to the nodes still active.
  Node& b1 = node("b1", {-5, 0, 0});
  Node& b2 = node("b2", {-5, 0, 0});
  for (Node* b : {&b1, &b2}) {
    sphere(*b, 0.5f);
    body(*b, true);
    listen(*b);
  }
  auto& zoneListener = *zone.getComponent<Listener>();
  zoneListener.then = [&](Listener& self, const std::string& event, Collider& other) {
    if (event != "enter") return;
    if (&other.node() == &ball) other.node().setActive(false);
    if (&other.node() == &b1) scene.destroy(other.node());
    if (&other.node() == &b2) self.node().setActive(false);
  };
  for (Node* b : {&ball, &b1, &b2})
    b->setPosition({0, 0, 0});
  step();
  EXPECT_EQ(at(now()), (Lines{"zone enter ball", "zone enter b1", "b1 enter zone", "zone enter b2",
                              "b2 enter zone"}));
  step();
  EXPECT_EQ(at(now()), (Lines{"b2 exit zone"})) << "the zone is hidden; b1 is gone";
  zoneListener.then = nullptr;
  zone.setActive(true);
  ball.setActive(true);
  step();
  EXPECT_EQ(at(now()),
            (Lines{"zone enter ball", "ball enter zone", "zone enter b2", "b2 enter zone"}));
}

TEST_F(Triggers, ACompoundBodyReportsToTheColliderAndTheBodyNode) {
  // A truck body with its bed on a child node 2 units ahead; only the bed reaches the zone.
  Node& truck = node("truck", {0, 0, -4});
  Node& bed = child("bed", {0, 0, 2}, truck);
  body(truck, false);
  box(bed, {1, 1, 1});
  listen(truck);
  listen(bed);
  step();
  EXPECT_EQ(at(now()), Lines{});
  truck.setPosition({0, 0, -2.5f});  // the bed at z = -0.5, inside the zone; the truck node not
  step();
  EXPECT_EQ(at(now()), (Lines{"zone enter bed", "bed enter zone", "truck enter zone"}));
  EXPECT_EQ(bed.getComponent<BoxCollider>()->attachedRigidBody(), truck.getComponent<RigidBody>());
}

// The same moves give the same events and the same poses.
TEST(PhysicsDeterminism, TheSameRunGivesTheSameResults) {
  struct Run : Floor {
    std::vector<float> go() {
      Node& wall = node("wall", {4, 0, 0});
      box(wall, {1, 1, 6});
      listen(wall);
      Node& zoneNode = node("zone", {2, 0, 0});
      box(zoneNode, {1, 1, 6}, true);
      listen(zoneNode);
      std::vector<RigidBody*> balls;
      for (int i = 0; i < 6; ++i) {
        Node& b = node(numbered("b", i), {-0.3f * i, 0, 0.45f * i - 1.0f});
        sphere(b, 0.3f);
        balls.push_back(&body(b, false, 1.0f + i));
        listen(b);
      }
      scene.makeLive();
      step();
      for (RigidBody* b : balls)
        b->setVelocity({6, 0, 0.5f});
      steps(60);
      std::vector<float> out;
      for (RigidBody* b : balls) {
        out.push_back(b->node().position().x);
        out.push_back(b->node().position().z);
      }
      return out;
    }
  };
  Run one, two;
  const auto a = one.go();
  const auto b = two.go();
  EXPECT_EQ(a, b);
  EXPECT_EQ(one.journal, two.journal);
  EXPECT_FALSE(one.journal.empty());
}

}  // namespace
}  // namespace gy::test
