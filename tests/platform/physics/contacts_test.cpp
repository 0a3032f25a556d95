/*
 * Drives a live physics scene step by step and checks how bodies come to rest and which contact
 * callbacks each side receives. Listeners on the nodes write each callback to a shared journal
 * stamped with the step count, and the tests read it back by step or by line. Order matters: the
 * fixture goes live and takes one step before a test sets velocities or adds nodes.
 */
#include <algorithm>

#include "physics_fixture.hpp"

namespace gy::test {
namespace {

struct Contacts : FloorScene {
  // A static wall whose near face is at x = 4.5, and a dynamic ball of radius 0.5 at the origin.
  Node& wall = node("wall", {5, 0, 0});
  Node& ball = node("ball", {0, 0, 0});
  BoxCollider& wallShape = box(wall, {1, 1, 10});
  SphereCollider& ballShape = sphere(ball, 0.5f);
  RigidBody& ballBody = body(ball, false);

  Contacts() {
    listen(wall);
    listen(ball);
    scene.makeLive();
    step();
  }
  // The steps at which a journal line (without its step number) was written.
  std::vector<std::uint64_t> when(const std::string& line) const {
    // Holds each step at most once, even if the line was written twice in it, so a size of 1 means
    // one step. Lines must match whole, as at() has already cut off the step number.
    std::vector<std::uint64_t> out;
    for (std::uint64_t s = 0; s <= now(); ++s) {
      const auto lines = at(s);
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) out.push_back(s);
    }
    return out;
  }
};

TEST_F(Contacts, AWallStopsADynamicBodyWithBeginAndEnd) {
  ballBody.setVelocity({5, 0, 0});
  steps(60);
  // The near face at 4.5 less the radius 0.5 gives 4.0. Unblocked, 60 steps of 0.02 s at 5 units/s
  // would carry the ball to x = 6.
  EXPECT_LT(ball.position().x, 4.0f + 0.05f) << "the wall holds the ball";
  EXPECT_GT(ball.position().x, 3.9f);
  EXPECT_NEAR(ballBody.velocity().x, 0.0f, 1e-3f);
  const auto began = when("wall begin ball");
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(when("ball begin wall"), began) << "both sides, in the same step";
  EXPECT_EQ(at(began[0]), (Lines{"wall begin ball", "ball begin wall"}));
  EXPECT_TRUE(when("wall end ball").empty());

  ballBody.setVelocity({-5, 0, 0});
  steps(3);
  const auto ended = when("wall end ball");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(at(ended[0]), (Lines{"wall end ball", "ball end wall"}));
}

TEST_F(Contacts, TwoDynamicBodiesPushEachOther) {
  Node& other = node("other", {2, 0, 0});
  sphere(other, 0.5f);
  RigidBody& otherBody = body(other, false);
  listen(other);
  ballBody.setVelocity({4, 0, 0});
  // The gap between the surfaces is 1 unit, which takes 0.25 s at 4 units/s, so they meet after
  // about 13 of the 20 steps.
  steps(20);
  EXPECT_GT(otherBody.velocity().x, 1.0f) << "the ball hands its momentum on";
  EXPECT_GT(other.position().x, 2.2f);
  const auto began = when("ball begin other");
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(at(began[0]), (Lines{"ball begin other", "other begin ball"}));
}

TEST_F(Contacts, SwitchingAColliderOffEndsItsContacts) {
  ballBody.setVelocity({8, 0, 0});
  steps(60);
  ASSERT_EQ(when("ball begin wall").size(), 1u);
  ballShape.setEnabled(false);
  step();
  EXPECT_EQ(at(now()), (Lines{"wall end ball", "ball end wall"}));
  // The ball still rests against the wall, so the next step reports a new contact.
  ballShape.setEnabled(true);
  step();
  EXPECT_EQ(at(now()), (Lines{"wall begin ball", "ball begin wall"}));
}

TEST_F(Contacts, KinematicBodiesPushButAreNotPushed) {
  // A kinematic pusher moved by code shoves the ball; the ball does not stop it.
  Node& pusher = node("pusher", {-1.5f, 0, 0});
  box(pusher, {1, 1, 1});
  RigidBody& pusherBody = body(pusher, true);
  listen(pusher);
  for (int i = 0; i < 40; ++i) {
    pusher.setPosition(pusher.position() + glm::vec3(0.05f, 0, 0));
    step();
  }
  EXPECT_NEAR(pusherBody.position().x, -1.5f + 40 * 0.05f, 1e-4f);
  // Half the box plus the radius would be 1.0; 0.45 leaves room for 0.05 of overlap.
  EXPECT_GT(ball.position().x, pusher.position().x + 0.5f + 0.45f) << "the ball is ahead of it";
  EXPECT_EQ(when("ball begin pusher").size(), 1u);
}

TEST_F(Contacts, DestroyingABodyEndsItsContactsAsItGoes) {
  ballBody.setVelocity({8, 0, 0});
  steps(60);
  ASSERT_EQ(when("wall begin ball").size(), 1u);
  scene.destroy(ball);
  // One frame, not step(): the end is written as the node is retired, and a frame may take no
  // step.
  scene.runFrame(kFrame);
  EXPECT_EQ(journal.back(), std::to_string(now()) + " wall end ball");
  const std::size_t lines = journal.size();
  steps(2);
  EXPECT_EQ(journal.size(), lines);
}

}  // namespace
}  // namespace gy::test
