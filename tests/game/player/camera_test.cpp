/*
 * Checks how the camera rig divides its movement between following a target and gliding to
 * showcase spots. Tests set the rig's flags or call its methods, let the yard run, then compare
 * the camera node's position with a goal. The inmotion flag holds the follow off during a glide
 * until a delayed call clears it, so those tests count frames to that moment. Checks on a single
 * move count physics steps instead, since a 1/60 s frame may contain no step.
 */
#include <cmath>

#include "game/player/cameramovement.hpp"
#include "platform/core/math.hpp"
#include "yard.hpp"

namespace gy::test {
namespace {

// The yard must stay the first member: the references below are looked up in it as they are
// initialised.
struct Camera : ::testing::Test {
  Yard yard;
  cameramovement& rig = yard.get<cameramovement>("camera");
  Node& cam = yard.node("camera");
  Node& character = yard.node("player");
};

TEST_F(Camera, TheOffsetIsTakenAtStart) {
  expectVec(rig.offset, {0, 10, -8});
}

TEST_F(Camera, OnFootItClosesThirteenPercentOfTheGapEachStep) {
  character.setPosition({10, 0, 0});
  const glm::vec3 goal = glm::vec3(10, 0, 0) + rig.offset;
  const float gap = glm::length(goal - cam.position());
  // Each step leaves 87% of the gap, so after three steps 0.87 cubed, about 66%, remains.
  for (int k = 1; k <= 3; ++k) {
    yard.steps(1);
    EXPECT_NEAR(glm::length(goal - cam.position()), gap * std::pow(0.87f, float(k)), 1e-3f);
  }
  yard.frames(300);
  expectVec(cam.position(), goal, 1e-3f);
}

TEST_F(Camera, SwitchingToAVehicleJumpsOntoItAtTheNextStep) {
  Node& cart = yard.node("cart");
  rig.target1 = cart.handle();
  rig.drive = true;
  yard.steps(1);
  expectVec(cam.position(), cart.position() + rig.caroffset);
  rig.drive = false;
  yard.steps(1);
  // One step on foot still leaves most of the gap, so a distance above 1 rules out a jump.
  EXPECT_GT(glm::length(cam.position() - (character.position() + rig.offset)), 1.0f)
      << "back on foot the camera glides, it does not jump";
}

TEST_F(Camera, ShowcasesTakeTheCameraOverAndEndByTheirDelayedCall) {
  struct Case {
    const char* op;
    bool cameramovement::*flag;
    glm::vec3 cameramovement::*towards;
    const char* text;
    float seconds;
  };
  const Case cases[] = {
      {"selltut", &cameramovement::sellmo, &cameramovement::sellmopos, "selltext", 3.5f},
      {"materials", &cameramovement::matup, &cameramovement::materialsup, "matuptext", 4.0f},
      {"managers", &cameramovement::manageup, &cameramovement::manage, "managetext", 4.0f},
      {"painter", &cameramovement::paintup, &cameramovement::paintups, "painttext", 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // A yard of its own per case keeps one showcase's flags and pending end out of the next.
    Yard y;
    auto& r = y.get<cameramovement>("camera");
    ASSERT_TRUE(r.call(c.op));
    EXPECT_TRUE(r.inmotion);
    EXPECT_TRUE(r.*c.flag);
    EXPECT_TRUE(y.node(c.text).activeSelf());
    const int frames = static_cast<int>(std::lround(c.seconds * 60));
    y.frames(frames - 1);
    EXPECT_TRUE(r.inmotion) << "still gliding a frame before the end";
    // Measured before the last frame, because that frame clears inmotion and the follow may then
    // pull the camera away from the spot.
    const float before = glm::length(y.node("camera").position() - r.*c.towards);
    y.frames(1);
    EXPECT_FALSE(r.inmotion);
    EXPECT_FALSE(r.*c.flag);
    EXPECT_FALSE(y.node(c.text).activeSelf());
    EXPECT_LT(before, 1.0f) << "the glide has nearly arrived";
  }
}

TEST_F(Camera, PaintingHoldsTheCameraUntilSwitchedOff) {
  rig.gopaint();
  // Ten seconds outlast the longest timed showcase above, 4 s, so a delayed end would show up
  // here.
  yard.frames(600);
  EXPECT_TRUE(rig.inmotion);
  expectVec(cam.position(), rig.paintoff, 1e-3f);
  rig.gopaintoff();
  EXPECT_FALSE(rig.inmotion);
  EXPECT_FALSE(rig.painting);
}

TEST_F(Camera, TwoShowcasesAtOnceBothGlideTheLaterWinsAndTheFirstEndEndsBoth) {
  rig.selltut();
  rig.materials();
  yard.frames(200);  // 3.33 s: both still on
  EXPECT_TRUE(rig.inmotion);
  // Both pull; the later in the order (materials) dominates.
  EXPECT_LT(glm::length(cam.position() - rig.materialsup),
            glm::length(cam.position() - rig.sellmopos));
  yard.frames(10);  // past 3.5 s: the sell showcase's end clears inmotion for both
  EXPECT_FALSE(rig.inmotion);
  EXPECT_FALSE(rig.sellmo);
  EXPECT_TRUE(rig.matup) << "its own flag stays until its own end";
  const glm::vec3 at = cam.position();
  yard.steps(1);
  // Follow resumes at once while matup still pulls towards its spot.
  EXPECT_GT(glm::length(cam.position() - at), 0.0f);
}

TEST_F(Camera, SecondSellShowcaseAloneFightsTheFollow) {
  rig.selltut1();
  EXPECT_FALSE(rig.inmotion);
  EXPECT_TRUE(rig.sellmo1);
  yard.frames(180);
  const glm::vec3 follow = character.position() + rig.offset;
  const glm::vec3 p = cam.position();
  // Pulled both ways each step, the camera settles between the character and the sell spot.
  EXPECT_GT(glm::length(p - follow), 1.0f);
  EXPECT_GT(glm::length(p - rig.sellmopos1), 1.0f);
  // This makes 240 frames, or 4 s, by which time the delayed end has cleared the flag and hidden
  // the text.
  yard.frames(60);
  EXPECT_FALSE(rig.sellmo1);
  EXPECT_FALSE(yard.node("selltext").activeSelf());
}

TEST_F(Camera, ALookingNodeFacesTheCamera) {
  yard.frames(1);
  Node& sign = yard.node("sign");
  const glm::vec3 towards = glm::normalize(cam.position() - sign.position());
  expectVec(sign.forward(), towards);
}

}  // namespace
}  // namespace gy::test
