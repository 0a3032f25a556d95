// Things at rest: they sleep, and whatever Box2D cannot see coming wakes them; their shapes are
// kept until something they are made from changes; trigger tests between them are reused.

#include <algorithm>

#include "physics_fixture.hpp"

namespace gy::test {
namespace {

// A static wall whose near face is at x = 4.5, a dynamic ball of radius 0.5 at the origin and a
// kinematic crate, all left alone for a second and a half: long enough for Box2D to let them
// sleep.
struct Resting : Floor {
  Node& wall = node("wall", {5, 0, 0});
  Node& ball = node("ball", {0, 0, 0});
  Node& crate;
  BoxCollider& wallShape = box(wall, {1, 1, 10});
  SphereCollider& ballShape = sphere(ball, 0.5f);
  RigidBody& ballBody = body(ball, false);
  RigidBody* crateBody = nullptr;

  explicit Resting(glm::vec3 crateAt) : crate(node("crate", crateAt)) {
    box(crate, {1, 1, 1});
    crateBody = &body(crate, true);
    listen(ball);
    listen(crate);
    scene.makeLive();
    steps(75);
  }
  bool heard(const std::string& line) const {
    return std::any_of(journal.begin(), journal.end(), [&](const std::string& l) {
      return l.size() > line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0;
    });
  }
};

struct WakeCase {
  const char* what;
  glm::vec3 crateAt;
  std::function<void(Resting&)> act;  // done once, or before every step with `everyStep`
  bool everyStep;
  const char* heard;                         // a callback that only a woken body gives
  std::function<bool(const Resting&)> done;  // where things end up
};

TEST(Resting, EveryChangeBox2DCannotSeeWakesTheBodiesItConcerns) {
  const WakeCase cases[] = {
      {"the ball put into the wall by code",
       {-5, 0, 0},
       [](Resting& r) {
         r.ball.setPosition({4.6f, 0, 0});
       },
       false,
       "ball begin wall",
       [](const Resting& r) { return r.ball.position().x < 4.05f; }},
      {"the crate put onto the ball (a teleport)",
       {-5, 0, 0},
       [](Resting& r) {
         r.crate.setPosition({0.3f, 0, 0});
       },
       false,
       "ball begin crate",
       [](const Resting& r) { return r.ball.position().x < -0.6f; }},
      {"the crate driven into the ball by code",
       {-5, 0, 0},
       [](Resting& r) { r.crate.setPosition(r.crate.position() + glm::vec3(0.05f, 0, 0)); },
       true,
       "ball begin crate",
       [](const Resting& r) { return r.ball.position().x > 0.5f; }},
      {"the crate inside the wall switched to dynamic",
       {5, 0, 3},
       [](Resting& r) { r.crateBody->isKinematic = false; },
       false,
       "crate begin wall",
       [](const Resting& r) {
         return r.crate.position().x < 4.05f || r.crate.position().x > 5.95f;
       }},
      {"the wall slid onto the ball by code",
       {-5, 0, 0},
       [](Resting& r) {
         r.wall.setPosition({0.6f, 0, 0});
       },
       false,
       "ball begin wall",
       [](const Resting& r) { return r.ball.position().x < -0.35f; }},
      {"the ball grown into the wall",
       {-8, 0, 0},
       [](Resting& r) { r.ballShape.radius = 5; },
       false,
       "ball begin wall",
       [](const Resting& r) { return r.ball.position().x < -0.4f; }},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Resting r(c.crateAt);
    ASSERT_TRUE(r.journal.empty());
    c.act(r);
    for (int i = 0; i < 100; ++i) {
      r.step();
      if (c.everyStep) c.act(r);
    }
    EXPECT_TRUE(r.heard(c.heard));
    EXPECT_TRUE(c.done(r)) << "ball at " << r.ball.position().x << ", crate at "
                           << r.crate.position().x;
  }
}

struct ShapeChange {
  const char* what;
  std::function<void(Floor&, Node& thing, Collider&)> change;
};

// Each change of what a resting collider is made from rebuilds its shape at the next step, once.
TEST(Resting, ShapesFollowEveryFieldTheyAreMadeFrom) {
  auto box = [](Collider& c) -> BoxCollider& { return static_cast<BoxCollider&>(c); };
  auto ball = [](Collider& c) -> SphereCollider& { return static_cast<SphereCollider&>(c); };
  auto pill = [](Collider& c) -> CapsuleCollider& { return static_cast<CapsuleCollider&>(c); };
  const ShapeChange cases[] = {
      {"box size",
       [&](Floor&, Node&, Collider& c) {
         box(c).size = {2, 1, 1};
       }},
      {"box centre",
       [&](Floor&, Node&, Collider& c) {
         box(c).center = {0.5f, 0, 0};
       }},
      {"sphere radius", [&](Floor&, Node&, Collider& c) { ball(c).radius = 0.8f; }},
      {"sphere centre",
       [&](Floor&, Node&, Collider& c) {
         ball(c).center = {0, 0, 1};
       }},
      {"capsule radius", [&](Floor&, Node&, Collider& c) { pill(c).radius = 0.2f; }},
      {"capsule height", [&](Floor&, Node&, Collider& c) { pill(c).height = 3; }},
      {"capsule axis", [&](Floor&, Node&, Collider& c) { pill(c).direction = 2; }},
      {"trigger flag", [&](Floor&, Node&, Collider& c) { c.isTrigger = true; }},
      {"scale of the node",
       [&](Floor&, Node& n, Collider&) {
         n.setLocalScale({1, 1, 3});
       }},
      {"a body added above it", [&](Floor& f, Node& n, Collider&) { f.body(*n.parent(), false); }},
  };
  for (const ShapeChange& c : cases) {
    SCOPED_TRACE(c.what);
    Floor f;
    Node& holder = f.node("holder", {0, 0, 0});
    Node& thing = f.child("thing", {1, 0, 0}, holder);
    Collider* collider = nullptr;
    const std::string what = c.what;
    if (what.rfind("sphere", 0) == 0)
      collider = &f.sphere(thing, 0.5f);
    else if (what.rfind("capsule", 0) == 0)
      collider = &thing.addComponent<CapsuleCollider>(), pill(*collider).direction = 0;
    else
      collider = &f.box(thing, {1, 1, 1});
    f.scene.makeLive();
    f.steps(3);
    const auto built = f.world.shapeBuilds();
    ASSERT_EQ(built, 1u);
    f.steps(30);
    EXPECT_EQ(f.world.shapeBuilds(), built) << "resting, nothing is rebuilt";
    c.change(f, thing, *collider);
    f.steps(3);
    EXPECT_EQ(f.world.shapeBuilds(), built + 1);
  }
}

// A ball resting in a zone: stays every step while both rest, and each move of either side
// counts at once. The ball stops by the zone's corner, where their bounding boxes still meet but
// the outlines do not.
TEST(Resting, TriggerTestsBetweenRestingThingsFollowEitherSidesMoves) {
  Floor f;
  Node& zone = f.node("zone", {0, 0, 0});
  f.box(zone, {2, 1, 2}, true);
  f.listen(zone);
  Node& ball = f.node("ball", {0, 0, 0});
  f.sphere(ball, 0.5f);
  f.body(ball, false);
  f.scene.makeLive();
  f.steps(60);
  for (std::uint64_t s = f.now() - 50; s <= f.now(); ++s)
    EXPECT_EQ(f.at(s), Lines{"zone stay ball"}) << "step " << s;

  struct Move {
    Node& what;
    glm::vec3 to;
    Lines then;
  };
  const Move moves[] = {
      {ball, {1.4f, 0, 1.4f}, {"zone exit ball"}},
      {zone, {0.2f, 0, 0.2f}, {"zone enter ball"}},
      {zone, {0, 0, 0}, {"zone exit ball"}},
      {ball, {0.5f, 0, 0.5f}, {"zone enter ball"}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what.name() + " moved");
    m.what.setPosition(m.to);
    f.step();
    EXPECT_EQ(f.at(f.now()), m.then);
    f.steps(30);
    EXPECT_EQ(f.at(f.now()), m.then[0] == "zone exit ball" ? Lines{} : Lines{"zone stay ball"});
  }
}

}  // namespace
}  // namespace gy::test
