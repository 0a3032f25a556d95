// The paint line: a job's round (the draw, the roll in, the turning booth, the finish paid once,
// the roll out), the coverage threshold, the draw among the cars that can roll, jobs in a row on
// primed cars, the nozzle following the finger and spraying, and a finish that waits for the
// booth.

#include <climits>
#include <set>

#include "game/paint/checkcounter.hpp"
#include "game/paint/controlspray.hpp"
#include "game/paint/spraymanager.hpp"
#include "game/player/yard.hpp"
#include "platform/core/camera.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/channel_counter.hpp"
#include "platform/paintkit/mesh_collider.hpp"
#include "platform/paintkit/paint_surface.hpp"

namespace gy::test {
namespace {

constexpr glm::vec3 kBlue{0.16f, 0.45f, 0.95f};

struct Booth {
  Yard yard{Screen::kDefaultSize, "../../paint/data/paintline.json"};
  spraymanager& line = yard.get<spraymanager>("line");
  Node& spray = yard.node("spray");
  Node& nozzle = yard.node("nozzle");

  int money() const { return yard.store.readInt(keyId(Key::money)).value_or(250); }
  Node* car() const { return line.selected.get(); }
  // Runs frames until `done` holds, at most `most` of them; false if it never did.
  bool runUntil(const std::function<bool()>& done, int most = 60 * 60) {
    for (int f = 0; f < most && !done(); ++f)
      yard.frames(1);
    return done();
  }
  bool toBooth() {
    return runUntil([&] { return line.rotateon; });
  }
  // Sprays the whole car at once, as a long job would.
  static void paintAll(Node& car) {
    PaintSurface& skin = *car.getComponent<PaintSurface>();
    for (float x = -1.2f; x <= 1.2f; x += 0.3f)
      for (float y = 0.0f; y <= 1.6f; y += 0.3f)
        for (float z = -2.3f; z <= 2.3f; z += 0.3f)
          skin.stamp(car.position() + car.rotation() * glm::vec3(x, y, z), 0.5f, kBlue);
  }
  static float yawOf(const Node& n) { return n.localEulerAngles().y; }
};

TEST(PaintWatcher, LessThanFiftyFourPercentRedIsPainted) {
  struct Case {
    int red, total;
    bool painted;
  };
  for (const Case& c : {Case{54, 100, false}, Case{53, 100, true}, Case{100, 100, false},
                        Case{0, 100, true}, Case{0, 0, false}, Case{-1, 0, false}})
    EXPECT_EQ(checkcounter::painted(c.red, c.total), c.painted) << c.red << " of " << c.total;
}

// The ring the player watches: full on a fresh car, empty exactly when the car counts as painted.
TEST(PaintWatcher, TheRingShowsThePrimerLeftUntilTheCarIsPainted) {
  struct Case {
    int red, total;
    float left;
  };
  for (const Case& c : {Case{100, 100, 1.0f}, Case{77, 100, 0.5f}, Case{54, 100, 0.0f},
                        Case{20, 100, 0.0f}, Case{0, 0, 1.0f}})
    EXPECT_NEAR(checkcounter::primerLeft(c.red, c.total), c.left, 1e-5f)
        << c.red << " of " << c.total;
}

TEST(PaintJob, RollsInTurnsInTheBoothIsPaidOnceAndRollsOut) {
  Booth b;
  const int before = b.money();
  b.line.startroll();
  Node* car = b.car();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->activeSelf());
  EXPECT_TRUE(b.line.roll);
  const glm::quat drawnWith = car->localRotation();

  ASSERT_TRUE(b.toBooth());
  EXPECT_TRUE(b.spray.activeSelf()) << "the nozzle shows in the frame the car starts turning";
  expectVec(car->position(), b.yard.node("booth").position());
  const float yaw = Booth::yawOf(*car);
  b.yard.frames(60);
  EXPECT_NEAR(std::fmod(Booth::yawOf(*car) - yaw + 360.0f, 360.0f), 30.0f, 0.6f) << "30 a second";

  Booth::paintAll(*car);
  b.yard.frames(1);
  EXPECT_TRUE(b.line.finished);
  EXPECT_FALSE(b.line.rotateon);
  EXPECT_FALSE(b.spray.activeSelf());
  EXPECT_EQ(car->getComponent<Renderer>()->material, "paint");
  EXPECT_FALSE(car->getComponent<MeshCollider>()->enabled());
  EXPECT_EQ(b.money(), before + 1500);

  ASSERT_TRUE(b.runUntil([&] { return !b.line.busy(); }));
  EXPECT_EQ(b.money(), before + 1500) << "paid once";
  EXPECT_FALSE(car->activeSelf());
  EXPECT_LT(glm::abs(glm::dot(car->localRotation(), drawnWith)), 1.0f + 1e-5f);
  EXPECT_GT(glm::abs(glm::dot(car->localRotation(), drawnWith)), 1.0f - 1e-5f)
      << "hidden with the rotation it was drawn with";
  expectVec(car->position(), b.yard.node("in0").position());
}

// The pay of a job saturates like every payment: a balance at the top of the key stays there.
TEST(PaintJob, APayNearTheTopOfTheBalanceStopsAtTheTop) {
  for (const int start : {INT_MAX - 100, INT_MAX}) {
    SCOPED_TRACE(start);
    Booth b;
    b.yard.store.setInt(keyId(Key::money), start);
    b.line.givemoney();
    EXPECT_EQ(b.money(), INT_MAX);
  }
}

// A car drawn again after its job is primed afresh: without it its watcher and collider stay
// off, the job never ends and the joystick stays off for good.
TEST(PaintJob, FourJobsInARowEachPayWithACarDrawnAgain) {
  Booth b;
  const int before = b.money();
  std::multiset<const Node*> drawn;
  for (int job = 0; job < 4; ++job) {
    b.line.startroll();
    Node* car = b.car();
    ASSERT_NE(car, nullptr);
    drawn.insert(car);
    EXPECT_EQ(car->getComponent<Renderer>()->material, "sprayable");
    ASSERT_TRUE(b.toBooth()) << "job " << job;
    const ChannelCounter& count = *car->getComponent<ChannelCounter>();
    EXPECT_EQ(count.red(), count.total()) << "a fresh base coat";
    Booth::paintAll(*car);
    ASSERT_TRUE(b.runUntil([&] { return !b.line.busy(); })) << "job " << job;
    EXPECT_EQ(b.money(), before + 1500 * (job + 1));
  }
  bool again = false;
  for (const Node* car : drawn)
    again = again || drawn.count(car) > 1;
  EXPECT_TRUE(again) << "three cars, four jobs";
}

TEST(PaintJob, AFinishWhileRollingInWaitsForTheBooth) {
  Booth b;
  b.line.startroll();
  Node& car = *b.car();
  b.yard.frames(1);
  Booth::paintAll(car);
  b.yard.frames(5);
  EXPECT_TRUE(b.line.roll) << "still rolling in";
  EXPECT_FALSE(b.line.finished);
  ASSERT_TRUE(b.runUntil([&] { return b.line.finished; }));
  expectVec(car.position(), b.yard.node("booth").position());
}

TEST(PaintJob, APressWhileAJobRunsStartsNothing) {
  Booth b;
  b.line.startroll();
  const Node* first = b.car();
  b.yard.frames(3);
  const int heading = b.line.gopoint;
  ASSERT_GT(heading, 0) << "on its way past the first point";
  b.line.startroll();
  EXPECT_EQ(b.car(), first);
  EXPECT_EQ(b.line.gopoint, heading) << "the job goes on";
}

TEST(PaintDraw, OnlyCarsUnderAShownParentAreDrawn) {
  Booth b;
  for (const char* name : {"noroom", "nocars"}) {
    spraymanager& line = b.yard.get<spraymanager>(name);
    line.startroll();
    b.yard.frames(2);
    EXPECT_FALSE(line.busy()) << name << ": no car can be drawn, the draw ends";
    EXPECT_FALSE(line.roll) << name;
  }
  spraymanager& pick = b.yard.get<spraymanager>("pick");
  for (int k = 0; k < 10; ++k) {
    pick.startroll();
    ASSERT_EQ(pick.selected.get(), &b.yard.node("opencar"));
    pick.selected = {};
    pick.roll = false;
  }
}

// The nozzle glides to the point 120 pixels above the finger, at its own depth.
TEST(PaintNozzle, FollowsAPointAboveTheFingerAndSpraysWhileItIsDown) {
  Booth b;
  b.line.startroll();
  ASSERT_TRUE(b.toBooth());
  const Camera& eye = *Camera::main(*b.yard.scene);
  const float depth = eye.worldToScreen(b.nozzle.position()).z;
  ParticleEffect& mist = b.yard.get<ParticleEffect>("mist");
  const ChannelCounter& count = *b.car()->getComponent<ChannelCounter>();
  const int red = count.red();

  const glm::vec2 finger{600, 800};
  b.yard.input().pointerDown(finger);
  b.yard.frames(1);
  EXPECT_TRUE(mist.isPlaying());
  b.yard.frames(3 * 60);
  const glm::vec3 at = eye.worldToScreen(b.nozzle.position());
  EXPECT_NEAR(at.x, finger.x, 1.0f);
  EXPECT_NEAR(at.y, finger.y + 120.0f, 1.0f);
  EXPECT_NEAR(at.z, depth, 1e-3f);
  EXPECT_LT(count.red(), red) << "the spray lands on the car";

  b.yard.input().pointerUp(finger);
  b.yard.frames(1);
  EXPECT_FALSE(mist.isPlaying());
  EXPECT_FALSE(b.nozzle.getComponent<controlspray>()->one);
}

// A job that ends mid-stroke hides the nozzle with the press in hand: the next job's first
// stroke must still spray.
TEST(PaintNozzle, TheFirstStrokeOfTheNextJobSprays) {
  Booth b;
  b.line.startroll();
  ASSERT_TRUE(b.toBooth());
  b.yard.input().pointerDown({540, 900});
  b.yard.frames(10);
  Booth::paintAll(*b.car());  // the car is done while the finger is still down
  ASSERT_TRUE(b.runUntil([&] { return !b.line.busy(); }));
  b.yard.input().pointerUp({540, 900});
  b.yard.frames(1);

  b.line.startroll();
  ASSERT_TRUE(b.toBooth());
  b.yard.input().pointerDown({540, 900});
  b.yard.frames(1);
  EXPECT_TRUE(b.yard.get<ParticleEffect>("mist").isPlaying());
}

}  // namespace
}  // namespace gy::test
