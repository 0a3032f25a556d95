// The tutorial's start state (the hints a saved step shows, the nodes that wait for a step) and
// the wobble's swing.

#include <cmath>

#include "game/guide/edgearrow.hpp"
#include "game/player/yard.hpp"
#include "game/tutorial/ojig.hpp"
#include "game/tutorial/tut.hpp"

namespace gy::test {
namespace {

Yard hintsAt(int step) {
  return Yard(Screen::kDefaultSize, "../../tutorial/data/hints.json",
              [step](prefs::Store& s) { setKey(s, Key::tut, step); });
}

TEST(TutorialStart, TheSavedStepShowsItsHintsAndHidesWhatWaits) {
  const struct {
    int step;
    bool ftut, arrow, fromTwo, fromFour;
  } cases[] = {
      {0, true, false, false, false},  // a fresh game: the first hint only
      {1, false, true, false, false},  // resumed at step 1: the arrow hint at once, no first hint
      {2, false, false, true, false}, {3, false, false, true, false},
      {4, false, false, true, true},  {6, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    Yard y = hintsAt(c.step);
    EXPECT_EQ(y.node("ftut").activeSelf(), c.ftut);
    EXPECT_EQ(y.node("arrowshow").activeSelf(), c.arrow);
    EXPECT_EQ(y.node("arrowtext").activeSelf(), c.arrow);
    EXPECT_EQ(y.node("fromtwo").activeSelf(), c.fromTwo);
    EXPECT_EQ(y.node("fromfour").activeSelf(), c.fromFour);
  }
}

TEST(TutorialStart, AWaitingNodeStaysHiddenUntilTheNextStart) {
  Yard y = hintsAt(3);
  ASSERT_FALSE(y.node("fromfour").activeSelf());
  setKey(y.store, Key::tut, 4);  // the hub moves the step on during the game
  y.frames(30);
  EXPECT_FALSE(y.node("fromfour").activeSelf()) << "it never shows itself";

  // The next game starts from the stored step.
  Yard next(Screen::kDefaultSize, "../../tutorial/data/hints.json",
            [&](prefs::Store& s) { setKey(s, Key::tut, getKey(y.store, Key::tut)); });
  EXPECT_TRUE(next.node("fromfour").activeSelf());
}

// [SECTION] The arrow towards the guide's target

// On a 1000 x 2000 screen keeping the arrow 100 from its edges: over a target in view, at the
// edge towards one beyond it (turned from pointing down), mirrored for one behind the camera.
TEST(GuideArrow, PointsAtTheTargetFromAboveOrFromTheScreensEdge) {
  const glm::vec2 size{1000.0f, 2000.0f};
  const struct {
    const char* what;
    glm::vec3 target;
    glm::vec2 at;
    float degrees;
  } cases[] = {
      {"in view", {500, 600, 10}, {500, 750}, 0.0f},
      {"in view near the top", {500, 1880, 10}, {500, 1900}, 0.0f},
      {"far left", {-4000, 1000, 10}, {100, 1000}, -90.0f},
      {"right", {3000, 1000, 10}, {900, 1000}, 90.0f},
      {"below", {500, -3000, 10}, {500, 100}, 0.0f},
      {"above", {500, 5000, 10}, {500, 1900}, 180.0f},
      {"in view near the left", {50, 1000, 10}, {100, 1150}, 0.0f},
      {"just beyond the left", {-50, 1000, 10}, {100, 1000}, -90.0f},
      {"behind, seen to the right", {900, 1000, -5}, {100, 1000}, -90.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const edgearrow::Placement p = edgearrow::place(c.target, size, 100.0f, 150.0f);
    EXPECT_NEAR(p.at.x, c.at.x, 0.01f);
    EXPECT_NEAR(p.at.y, c.at.y, 0.01f);
    EXPECT_NEAR(std::remainder(p.degrees - c.degrees, 360.0f), 0.0f, 0.01f);
  }
}

// [SECTION] The wobble

struct Swing {
  float least = 1e9f, most = -1e9f;
  void add(float v) {
    least = std::min(least, v);
    most = std::max(most, v);
  }
};

TEST(Wobble, TheDefaultsSwingTheScaleOnePercentAndHoldThePose) {
  Yard y = hintsAt(6);
  Node& sign = y.node("sign");
  Swing x, yy, z;
  bool against = true;  // y always swings against x and z
  for (int f = 0; f < 120; ++f) {
    y.frames(1);
    const glm::vec3 s = sign.localScale();
    x.add(s.x), yy.add(s.y), z.add(s.z);
    against = against && std::abs((s.x - 1.0f) + (s.y - 1.0f)) < 1e-5f && s.x == s.z;
    expectVec(sign.localPosition(), {1, 2, 3});
    expectVec(sign.localEulerAngles(), {0, 30, 0}, 1e-3f);
  }
  EXPECT_TRUE(against);
  for (const Swing* s : {&x, &yy, &z}) {
    EXPECT_GE(s->least, 0.99f - 1e-5f);
    EXPECT_LE(s->most, 1.01f + 1e-5f);
    EXPECT_LT(s->least, 0.9901f) << "two seconds reach both ends";
    EXPECT_GT(s->most, 1.0099f);
  }
  // Every phase runs at 10 radians a second, and the scale is the sine of its own.
  const OJig& jig = *sign.getComponent<OJig>();
  EXPECT_NEAR(jig.scaleTime, jig.positionTime, 1e-6f);
  EXPECT_NEAR(sign.localScale().x, 1.0f + 0.01f * std::sin(jig.scaleTime), 1e-6f);
}

TEST(Wobble, ASwingSwitchedOffKeepsItsPhaseAndPowerZeroHoldsStill) {
  Yard y = hintsAt(6);
  Node& sign = y.node("sign");
  OJig& jig = *sign.getComponent<OJig>();
  jig.jigScale = false;
  sign.setLocalScale({2, 2, 2});
  const float before = jig.scaleTime;
  y.frames(30);
  expectVec(sign.localScale(), {2, 2, 2});
  EXPECT_NEAR(jig.scaleTime - before, 30.0f / 60.0f * 10.0f, 1e-4f) << "the phase runs on";

  // Switched on again it picks up mid-swing, around the scale it started with.
  jig.jigScale = true;
  y.frames(1);
  EXPECT_NEAR(sign.localScale().x, 1.0f + 0.01f * std::sin(jig.scaleTime), 1e-6f);

  jig.power = 0.0f;
  jig.rotationJigAmount = {20, 20, 20};
  jig.positionJigAmount = {3, 3, 3};
  for (int f = 0; f < 20; ++f) {
    y.frames(1);
    expectVec(sign.localScale(), {1, 1, 1}, 0.0f);
    expectVec(sign.localPosition(), {1, 2, 3}, 0.0f);
    expectVec(sign.localEulerAngles(), {0, 30, 0}, 1e-3f);
  }
}

TEST(Wobble, APhasePastTheBoundWrapsByWholeTurnsAndKeepsTheSwing) {
  Yard y = hintsAt(6);
  Node& sign = y.node("sign");
  OJig& jig = *sign.getComponent<OJig>();
  // An hour and more at 10 radians a second has gone by.
  jig.scaleTime = OJig::kPhaseWrap - 0.05f;
  const double expected = double(jig.scaleTime) + 10.0 / 60.0;
  y.frames(1);
  EXPECT_LT(jig.scaleTime, 6.3f) << "back within one turn";
  EXPECT_NEAR(std::sin(jig.scaleTime), std::sin(expected), 1e-3);
  EXPECT_NEAR(sign.localScale().y, 1.0f - 0.01f * std::sin(expected), 1e-5);
  // Below the bound the phase is the plain sum.
  jig.scaleTime = 100.0f;
  y.frames(1);
  EXPECT_FLOAT_EQ(jig.scaleTime, 100.0f + 10.0f / 60.0f);
}

}  // namespace
}  // namespace gy::test
