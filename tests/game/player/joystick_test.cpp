#include <cmath>

#include "game/player/cameramovement.hpp"
#include "game/player/joystickmovement.hpp"
#include "game/player/player.hpp"
#include "game/repair/mechanic.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/fx/fx.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/ui.hpp"
#include "yard.hpp"

namespace gy::test {
namespace {

constexpr float kStep = 0.02f;

struct Joystick : ::testing::Test {
  Yard yard;
  joystickmovement& stick = yard.get<joystickmovement>("joystick");
  Animator& anim = yard.get<Animator>("model");
  Node& character = yard.node("player");

  void press(glm::vec2 at) {
    yard.input().pointerDown(at);
    yard.frames(1);
  }
  void drag(glm::vec2 to) {
    yard.input().pointerMove(to);
    yard.frames(1);
  }
  void release() {
    yard.input().pointerUp(yard.input().pointerPosition());
    yard.frames(1);
  }
  bool shown() const { return yard.get<Image>("joystick").enabled(); }
  bool knobShown() const { return yard.get<Image>("knob").enabled(); }
};

TEST_F(Joystick, HiddenUntilAPressOutsideTheUiShowsItUnderTheFinger) {
  EXPECT_FALSE(shown());
  EXPECT_FALSE(knobShown());
  press({300, 700});
  EXPECT_TRUE(shown());
  EXPECT_TRUE(knobShown());
  EXPECT_TRUE(stick.move);
  expectVec(yard.node("joystick").position(), {300, 700, 0});
  expectVec(yard.node("knob").position(), {300, 700, 0});
  expectVec(stick.pointA, {300, 700, 0});
  release();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(stick.move);
  expectVec(yard.node("knob").position(), {0, 0, 0});
}

TEST_F(Joystick, WalksForwardAtStickLengthTimesSevenHundredthsPerSecond) {
  press({540, 800});
  drag({540, 850});  // 50 pixels straight up the screen: away from the camera, +z
  const glm::vec3 before = character.position();
  yard.steps(25);
  expectVec(character.position() - before, {0, 0, 25 * 50 * 0.07f * kStep}, 1e-3f);
  EXPECT_FALSE(stick.one) << "a walking step clears the drive latch";
}

TEST_F(Joystick, TheCharacterTurnsTowardsTheStickAndWalksThatWay) {
  press({540, 800});
  drag({620, 800});  // to the right of the screen: +x for a camera looking along +z
  yard.frames(90);
  EXPECT_NEAR(angleBetween(character.rotation(), lookRotation({1, 0, 0})), 0.0f, 0.01f);
  const glm::vec3 before = character.position();
  yard.steps(10);
  expectVec(character.position() - before, {10 * 80 * 0.07f * kStep, 0, 0}, 1e-3f);
}

TEST_F(Joystick, ALongDragKeepsTheKnobOnTheCircleAndTheSpeedAtItsMaximum) {
  struct Case {
    glm::vec2 screen;
    float scale;
  };
  for (const Case c : {Case{{1080, 1920}, 1.0f}, Case{{540, 960}, 0.5f}}) {
    SCOPED_TRACE(c.scale);
    Yard y(c.screen);
    auto& js = y.get<joystickmovement>("joystick");
    y.input().pointerDown({200, 300});
    y.frames(1);
    y.input().pointerMove({200 + 400, 300 + 300});  // 500 pixels along (0.8, 0.6)
    y.frames(1);
    const float radius = 90.0f * c.scale;
    expectVec(y.node("knob").position(), {200 + 0.8f * radius, 300 + 0.6f * radius, 0});
    EXPECT_NEAR(glm::length(js.dir), radius, 1e-3f);
  }
}

TEST_F(Joystick, AnimationFollowsTheStickLengthWithDeadBandsAtFiveAndSixty) {
  press({540, 800});
  struct Case {
    float length;
    bool walk, run;
  };
  // From a walk, each length in turn: exactly 60 and 5 or less change nothing.
  const Case cases[] = {{30, true, false}, {60, true, false}, {61, false, true},
                        {60, false, true}, {5, false, true},  {40, true, false},
                        {3, true, false},  {200, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    drag({540, 800 + c.length});
    EXPECT_EQ(anim.getBool("walk"), c.walk);
    EXPECT_EQ(anim.getBool("run"), c.run);
    EXPECT_FALSE(anim.getBool("carry"));
  }
  release();
  EXPECT_FALSE(anim.getBool("walk"));
  EXPECT_FALSE(anim.getBool("run"));
}

TEST_F(Joystick, CarryingARepairItemWalksWithTheCarryAnimationOnly) {
  yard.get<mechanic>("role").carry = true;
  press({540, 800});
  drag({540, 830});
  EXPECT_TRUE(anim.getBool("walkcarry"));
  drag({540, 900});
  EXPECT_TRUE(anim.getBool("walkcarry"));
  EXPECT_FALSE(anim.getBool("walk"));
  EXPECT_FALSE(anim.getBool("run"));
  release();
  EXPECT_FALSE(anim.getBool("walkcarry"));
}

TEST_F(Joystick, APressOnTheUiNeitherShowsNorMovesButTheHoldStillTurns) {
  press({540, 800});
  release();
  const glm::vec3 at = character.position();
  press({540, 1800});  // on the button
  EXPECT_FALSE(shown());
  EXPECT_FALSE(stick.move);
  drag({640, 1800});
  yard.frames(120);
  expectVec(character.position(), at);
  // The hold measures from the previous press point, (540, 800): mostly up, a little right.
  const float expected = glm::degrees(std::atan2(1.0f, 10.0f));
  EXPECT_NEAR(character.eulerAngles().y, expected, 0.05f);
}

TEST_F(Joystick, TheCameraInMotionStopsEverythingAtOnce) {
  press({540, 800});
  drag({540, 900});
  ASSERT_TRUE(anim.getBool("run"));
  yard.get<cameramovement>("camera").inmotion = true;
  yard.frames(1);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(knobShown());
  EXPECT_FALSE(stick.move);
  EXPECT_FALSE(anim.getBool("run"));
  EXPECT_FALSE(anim.getBool("walk"));
  expectVec(yard.node("knob").position(), {0, 0, 0});
  const glm::vec3 at = character.position();
  yard.frames(30);  // the finger is still down
  expectVec(character.position(), at);
  EXPECT_FALSE(shown());
}

struct Driving : Joystick {
  player& hub = yard.get<player>("player");
  void board(const char* vehicle) {
    hub.cardrive = true;
    hub.car = yard.node(vehicle).handle();
  }
};

TEST_F(Driving, TheStickPushesAndTurnsTheVehicleWhateverItsMass) {
  board("cart");
  Node& cart = yard.node("cart");
  press({540, 800});
  drag({620, 800});  // 80 pixels to the right: +x
  const glm::vec3 at = character.position();
  yard.steps(10);
  EXPECT_EQ(stick.car.get(), &cart);
  EXPECT_TRUE(stick.one);
  // Acceleration 80 × 0.5 = 40 units/s² along +x, mass 500 or not.
  EXPECT_NEAR(cart.getComponent<RigidBody>()->velocity().x, 40.0f * 10 * kStep, 0.5f);
  EXPECT_GT(cart.eulerAngles().y, 20.0f) << "turning towards +x";
  expectVec(character.position(), at);  // the character does not walk meanwhile
}

TEST_F(Driving, TheVehicleIsTakenOncePerDrive) {
  board("cart");
  press({540, 800});
  drag({540, 900});
  yard.steps(2);
  hub.car = yard.node("car").handle();  // changing the hub mid-drive changes nothing
  yard.steps(2);
  EXPECT_EQ(stick.car.get(), &yard.node("cart"));
  hub.cardrive = false;  // a walking step clears the latch...
  yard.steps(1);
  hub.cardrive = true;  // ...so the next drive takes the hub's current vehicle
  yard.steps(1);
  EXPECT_EQ(stick.car.get(), &yard.node("car"));
}

TEST_F(Driving, AFinishedCarSteersItsFrontWheelsAndLaysTrailsWhileTurning) {
  board("car");
  Node& fl = yard.node("wheelfl");
  Node& fr = yard.node("wheelfr");
  const auto trails = yard.node("car").getComponentsInChildren<TrailEmitter>(true);
  ASSERT_EQ(trails.size(), 2u);
  press({540, 800});
  drag({630, 800});  // hard right while the car faces +z
  yard.steps(3);
  for (TrailEmitter* t : trails)
    EXPECT_TRUE(t->emitting);
  // Steering right: the left wheel heads for (0, 130, 0), the right for (0, -50, 0).
  EXPECT_GT(fl.localEulerAngles().y, 90.5f);
  const float fr_y = fr.localEulerAngles().y;  // -90 reads as 270
  EXPECT_GT(fr_y, 270.5f);

  yard.frames(120);  // the car comes round to the stick: wheels straighten, trails stop
  EXPECT_LE(angleBetween(yard.node("car").rotation(), stick.targetRotation), 5.0f);
  for (TrailEmitter* t : trails)
    EXPECT_FALSE(t->emitting);
}

TEST_F(Driving, NearTheCentreTheCarIsPushedButWheelsAndTrailsStay) {
  board("car");
  Node& fl = yard.node("wheelfl");
  const glm::quat wheel = fl.localRotation();
  press({540, 800});
  drag({548, 800});  // 8 pixels: pushes, but 10 or less leaves the wheels alone
  yard.steps(5);
  EXPECT_GT(yard.node("car").getComponent<RigidBody>()->velocity().x, 0.0f);
  EXPECT_NEAR(angleBetween(fl.localRotation(), wheel), 0.0f, 1e-4f);
  for (TrailEmitter* t : yard.node("car").getComponentsInChildren<TrailEmitter>(true))
    EXPECT_FALSE(t->emitting);
}

TEST_F(Driving, ATowTruckNeverTouchesWheelsOrTrails) {
  board("cart");  // not a finished car: its trail is not the stick's business
  press({540, 800});
  drag({630, 800});
  yard.steps(5);
  EXPECT_GT(yard.node("cart").eulerAngles().y, 1.0f);
  EXPECT_FALSE(yard.get<TrailEmitter>("carttrail").emitting);
}

}  // namespace
}  // namespace gy::test
