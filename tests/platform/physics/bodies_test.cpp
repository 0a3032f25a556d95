#include <chrono>
#include <cmath>

#include <box2d/box2d.h>

#include "physics_fixture.hpp"

namespace gy::test {
namespace {

constexpr float kStep = Clock::kPhysicsStep;

// Pushes its node's body once per physics step, as the joystick drives a vehicle.
class Pusher : public Component {
  GY_COMPONENT(Pusher, Component)

 public:
  glm::vec3 push{0.0f};
  ForceMode mode = ForceMode::Force;
  // The expected speed and distance are worked out from this count rather than from the number of
  // steps asked for.
  int pushes = 0;
  void fixedUpdate() override {
    node().getComponent<RigidBody>()->addForce(push, mode);
    ++pushes;
  }
};

void Pusher::describe(TypeBuilder<Pusher>& /*t*/) {}

struct PushCase {
  ForceMode mode;
  float mass;
  float gainPerStep;  // velocity gained per step for a push of 1
};

TEST_F(FloorScene, PushesMoveABodyByTheirMode) {
  // Acceleration and VelocityChange ignore mass, Force and Impulse divide by it; Acceleration and
  // Force also act over the step's time. A push of 1 on mass 4 gains kStep / 4 as Force and 0.25
  // as Impulse.
  const PushCase cases[] = {
      {ForceMode::Acceleration, 1.0f, kStep},  {ForceMode::Acceleration, 25.0f, kStep},
      {ForceMode::Acceleration, 0.2f, kStep},  {ForceMode::Force, 1.0f, kStep},
      {ForceMode::Force, 4.0f, kStep / 4.0f},  {ForceMode::Impulse, 4.0f, 0.25f},
      {ForceMode::VelocityChange, 4.0f, 1.0f},
  };
  std::vector<Pusher*> pushers;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Boxes 2 long stand 3 apart in z, so they do not touch while they move along x.
    Node& n = node(numbered("b", i), {0, 0, 3.0f * static_cast<float>(i)});
    box(n, {1, 1, 2});
    body(n, false, cases[i].mass);
    auto& p = n.addComponent<Pusher>();
    p.push = {2, 0, 0};
    p.mode = cases[i].mode;
    pushers.push_back(&p);
  }
  scene.makeLive();
  steps(30);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const Pusher& p = *pushers[i];
    ASSERT_GT(p.pushes, 20);
    // Each push acts in its own step, before the world moves: v_k = k dv, x_n = sum of v_k dt.
    const float n = static_cast<float>(p.pushes);
    const float dv = 2.0f * cases[i].gainPerStep;
    const glm::vec3 at = p.node().position();
    EXPECT_NEAR(p.node().getComponent<RigidBody>()->velocity().x, dv * n, 1e-3f * dv * n);
    // Three pushes give speeds of dv, 2 dv and 3 dv, so the way is 6 dv kStep, where 6 is 3 * 4 /
    // 2.
    EXPECT_NEAR(at.x, dv * kStep * n * (n + 1) / 2, 1e-3f * dv * kStep * n * n);
    EXPECT_EQ(at.z, 3.0f * static_cast<float>(i)) << "only pushed along x";
  }
}

struct TurnCase {
  const char* what;
  bool kinematic;
};

TEST(Bodies, MoveRotationTurnsTheBodyAboutYAndTheNodeFollows) {
  for (const TurnCase& c : {TurnCase{"dynamic", false}, TurnCase{"kinematic", true}}) {
    SCOPED_TRACE(c.what);
    Floor f;
    // A body whose nose (a box 2 units ahead on its own node) turns with it.
    Node& car = f.node("car", {0, 0, 0});
    auto& nose = f.box(car, {0.5f, 0.5f, 0.5f});
    // The turn swings the nose from z = 2 to x = 2, into the east trigger; a turn the wrong way
    // would enter the west one instead.
    nose.center = {0, 0, 2};
    RigidBody& rb = f.body(car, c.kinematic);
    Node& east = f.node("east", {2, 0, 0});
    Node& west = f.node("west", {-2, 0, 0});
    f.box(east, {0.5f, 1, 0.5f}, true);
    f.box(west, {0.5f, 1, 0.5f}, true);
    f.listen(east);
    f.listen(west);
    f.scene.makeLive();
    f.step();
    rb.moveRotation(eulerToQuat({0, 90, 0}));
    f.step();
    // +90 degrees about y faces +x: the nose is now east of the body, and the node agrees.
    EXPECT_TRUE(vecEqual(car.forward(), {1, 0, 0})) << car.forward().x << " " << car.forward().z;
    EXPECT_NEAR(rb.rotation().y, eulerToQuat({0, 90, 0}).y, 1e-5f);
    EXPECT_EQ(f.at(f.now()), (Lines{"east enter car"}));
    // The body turns about its node's origin, not about the box 2 units ahead.
    EXPECT_TRUE(vecEqual(car.position(), {0, 0, 0}));
  }
}

TEST_F(FloorScene, AKinematicBodyCarriedByAMovingNodeFollowsItExactly) {
  // A stack on a truck: the part's kinematic body sits under the truck's node, which code
  // drives forward and turns; and under a dynamic truck that the physics moves.
  Node& carrier = node("carrier", {0, 0, 0});
  Node& part = child("part", {1, 0, 0}, carrier);
  sphere(part, 0.3f);
  RigidBody& partBody = body(part, true);
  Node& truck = node("truck", {0, 0, 10});
  box(truck, {1, 1, 2});
  RigidBody& truckBody = body(truck, false);
  // The load's sphere lies inside the truck's own box, so a contact between the two would push
  // against the truck.
  Node& load = child("load", {0, 0, 0.5f}, truck);
  sphere(load, 0.3f);
  RigidBody& loadBody = body(load, true);
  scene.makeLive();
  step();
  truckBody.setVelocity({3, 0, 0});
  truckBody.setAngularVelocity({0, 1, 0});
  for (int i = 0; i < 40; ++i) {
    carrier.setPosition(carrier.position() + glm::vec3(0.05f, 0, 0.1f));
    // The angle is set outright, 2 degrees more each step, up to 78 in the last; the part sits 1
    // to the side, so it is swung as well as moved.
    carrier.setRotation(eulerToQuat({0, 2.0f * static_cast<float>(i), 0}));
    step();
    for (auto [n, b] : {std::pair{&part, &partBody}, std::pair{&load, &loadBody}}) {
      EXPECT_NEAR(b->position().x, n->position().x, 1e-4f) << n->name() << " step " << i;
      EXPECT_NEAR(b->position().z, n->position().z, 1e-4f) << n->name() << " step " << i;
      EXPECT_NEAR(angleBetween(b->rotation(), n->rotation()), 0.0f, 1e-2f) << n->name();
    }
  }
  EXPECT_GT(truck.position().x, 2.0f) << "the load rides along and does not hold the truck back";
}

TEST_F(FloorScene, SwitchingKinematicAtRunTime) {
  Node& truck = node("truck", {0, 0, 0});
  box(truck, {1, 1, 2});
  RigidBody& rb = body(truck, true);
  auto& pusher = truck.addComponent<Pusher>();
  pusher.push = {0, 0, 5};
  pusher.mode = ForceMode::Acceleration;
  scene.makeLive();
  steps(10);
  EXPECT_TRUE(vecEqual(truck.position(), {0, 0, 0})) << "a kinematic body ignores pushes";

  rb.isKinematic = false;  // someone boards the truck
  steps(20);
  EXPECT_GT(truck.position().z, 0.3f);
  EXPECT_GT(rb.velocity().z, 1.5f);

  pusher.setEnabled(false);
  rb.isKinematic = true;  // parked again: it stops and follows its node
  step();
  // The place is recorded after one step, when the switch has taken effect, so the next steps show
  // only whether the truck stays put.
  const glm::vec3 parked = truck.position();
  steps(3);
  EXPECT_TRUE(vecEqual(truck.position(), parked));
  truck.setPosition({4, 0, 4});
  step();
  EXPECT_NEAR(rb.position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(rb.position().z, 4.0f, 1e-5f);
}

TEST_F(FloorScene, FrozenAxesHoldTheirPlace) {
  // The cart starts away from the origin, so an axis that holds its place differs from one reset
  // to zero.
  Node& cart = node("cart", {1, 0, 1});
  box(cart, {1, 1, 1});
  RigidBody& rb = body(cart, false);
  rb.freezePosition(true, false, false);
  rb.freezeRotation(false, true, false);
  scene.makeLive();
  step();
  rb.setVelocity({3, 0, 3});
  rb.setAngularVelocity({0, 2, 0});
  steps(10);
  EXPECT_EQ(cart.position().x, 1.0f);
  EXPECT_GT(cart.position().z, 1.3f);
  EXPECT_NEAR(angleBetween(cart.rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);

  rb.clearConstraints();
  rb.setVelocity({3, 0, 3});
  rb.setAngularVelocity({0, 2, 0});
  steps(10);
  EXPECT_GT(cart.position().x, 1.3f);
  EXPECT_GT(angleBetween(cart.rotation(), glm::quat(1, 0, 0, 0)), 10.0f);
}

TEST_F(FloorScene, MovingThingsKeepTheirShapesUntilTheShapeChanges) {
  // A spinning compound truck with a tilted child part and a carried kinematic load, and a
  // static gate that code slides along: moving rebuilds nothing.
  Node& truck = node("truck", {0, 0, 0});
  box(truck, {1, 1, 2});
  RigidBody& truckBody = body(truck, false);
  Node& part = child("part", {0.3f, 0.5f, 0.7f}, truck);
  part.setLocalEulerAngles({90, 30, 0});
  auto& partShape = part.addComponent<CapsuleCollider>();
  Node& load = child("load", {0, 0, -0.6f}, truck);
  sphere(load, 0.3f);
  body(load, true);
  Node& gate = node("gate", {10, 0, 0});
  BoxCollider& gateShape = box(gate, {1, 1, 3});
  scene.makeLive();
  step();
  const auto built = world.shapeBuilds();
  // The truck's box, the part's capsule, the load's sphere and the gate's box make four.
  EXPECT_EQ(built, 4u);
  truckBody.setVelocity({1.3f, 0, -0.7f});
  truckBody.setAngularVelocity({0, 2.5f, 0});
  for (int i = 0; i < 100; ++i) {
    gate.setPosition(gate.position() + glm::vec3(0, 0, 0.01f));
    step();
  }
  EXPECT_GT(angleBetween(truck.rotation(), glm::quat(1, 0, 0, 0)), 30.0f) << "it did spin";
  EXPECT_EQ(world.shapeBuilds(), built);

  gateShape.size = {1, 1, 4};
  partShape.isTrigger = true;
  step();
  // A new size and a changed trigger flag each rebuild their own shape; the truck's box and the
  // load stay as they are.
  EXPECT_EQ(world.shapeBuilds(), built + 2);
}

// [SECTION] Shapes seen from above

struct ShapeCase {
  const char* what;
  std::function<void(Floor&, Node&)> make;  // puts a trigger collider on the zone node
  glm::vec3 in, out;                        // a point inside the outline and one outside
};

TEST(Bodies, CollidersAreTheirShapesSeenFromAbove) {
  // Direction 0, 1 and 2 lay the capsule along x, y and z. The height includes the round ends:
  // height 3 and radius 0.5 reach 1.5 from the middle, with the cap centres at 1.0, so (1.3, 0.3)
  // is 0.42 from one and inside, and (1.45, 0.45) is 0.64 from it and outside.
  auto capsule = [](Node& n, float radius, float height, int direction) {
    auto& c = n.addComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    c.direction = direction;
    c.isTrigger = true;
  };
  const ShapeCase cases[] = {
      {"box",
       [](Floor& f, Node& n) {
         f.box(n, {2, 1, 4}, true);
       },
       {0.9f, 0, 1.9f},
       {1.1f, 0, 0}},
      {"box, long side",
       [](Floor& f, Node& n) {
         f.box(n, {2, 1, 4}, true);
       },
       {0, 0, 1.9f},
       {0, 0, 2.1f}},
      {"box turned about y",
       [](Floor& f, Node& n) {
         n.setEulerAngles({0, 90, 0});
         f.box(n, {2, 1, 4}, true);
       },
       {1.9f, 0, 0.9f},
       {0, 0, 1.1f}},
      {"box off centre, scaled",
       [](Floor& f, Node& n) {
         n.setLocalScale({2, 1, 1});
         // The scale acts on the offset too: centre 1 goes to 2 and half the width to 1, so the
         // box spans 1 to 3 in x.
         f.box(n, {1, 1, 1}, true).center = {1, 0, 0};
       },
       {2.9f, 0, 0},
       {3.1f, 0, 0}},
      {"box tilted onto its side",
       [](Floor& f, Node& n) {
         n.setEulerAngles({90, 0, 0});  // local y now lies along world z
         f.box(n, {1, 4, 1}, true);
       },
       {0, 0, -1.9f},
       {0.6f, 0, 0}},
      {"sphere, scaled",
       [](Floor& f, Node& n) {
         // The sphere stays round and takes the largest scale, here y's 2, although y is not seen
         // from above: x = 1.9 is inside.
         n.setLocalScale({1, 2, 1});
         f.sphere(n, 1, true);
       },
       {1.9f, 0, 0},
       {0, 0, 2.1f}},
      {"standing capsule",
       [&](Floor&, Node& n) { capsule(n, 0.5f, 3, 1); },
       {0, 0, 0.4f},
       {0, 0, 0.6f}},
      {"capsule along x, end",
       [&](Floor&, Node& n) { capsule(n, 0.5f, 3, 0); },
       {1.4f, 0, 0},
       {1.6f, 0, 0}},
      {"capsule along x, side",
       [&](Floor&, Node& n) { capsule(n, 0.5f, 3, 0); },
       {1.0f, 0, 0.45f},
       {0, 0, 0.6f}},
      {"capsule along x, rounded corner",
       [&](Floor&, Node& n) { capsule(n, 0.5f, 3, 0); },
       {1.3f, 0, 0.3f},
       {1.45f, 0, 0.45f}},
      {"capsule along z, turned about y",
       [&](Floor&, Node& n) {
         n.setEulerAngles({0, 90, 0});
         capsule(n, 0.5f, 3, 2);
       },
       {1.4f, 0, 0},
       {0, 0, 1.4f}},
      {"standing capsule laid down",
       [&](Floor&, Node& n) {
         n.setEulerAngles({90, 0, 0});
         capsule(n, 0.5f, 3, 1);
       },
       {0, 0, 1.4f},
       {1.0f, 0, 0}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Floor f;
    Node& zone = f.node("zone", {0, 0, 0});
    c.make(f, zone);
    f.listen(zone);
    for (auto [name, at] : {std::pair{"in", c.in}, std::pair{"out", c.out}}) {
      Node& probe = f.node(name, at + glm::vec3(0, 5, 0));  // height plays no part
      // The radius is below the smallest gap between a point and its outline, 0.05, so the probe
      // acts as a point.
      f.sphere(probe, 0.01f);
      f.body(probe, true);
    }
    f.scene.makeLive();
    f.step();
    // The list must match whole, so an entry by the out probe fails the case too.
    EXPECT_EQ(f.at(f.now()), (Lines{"zone enter in"}));
  }
}

// Box2D's step profile reads no clock in a program with the physics (see physics_world.cpp):
// a timer over a busy millisecond still reads zero.
TEST(BoxTimer, ReadsNoClock) {
  b2Timer timer;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
  while (std::chrono::steady_clock::now() < until) {
  }
  EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

}  // namespace
}  // namespace gy::test
