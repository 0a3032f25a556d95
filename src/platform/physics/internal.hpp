#pragma once
// The physics world's own records. Only the physics sources include this (and Box2D).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <box2d/box2d.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/handle.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace gy {
class Scene;
}

namespace gy::physics_detail {

// A pose on the floor in Box2D terms: (x, y) = world (x, z), angle = minus the turn about y.
struct Pose2 {
  b2Vec2 p{0.0f, 0.0f};
  float angle = 0.0f;
  bool operator==(const Pose2& o) const { return p.x == o.p.x && p.y == o.p.y && angle == o.angle; }
};

// The turn about world y of a rotation, in radians (+z towards +x is positive).
float yawOf(glm::quat q);
Pose2 floorPose(glm::vec3 position, glm::quat rotation);

struct BodySlot;
// Brings the Box2D body in line with isKinematic (a switched body starts at rest) and with the
// rotation freeze.
void applyKind(BodySlot& b);

struct ColliderSlot;

// Whether two Box2D transforms are the very same (then a shape test between them gives the same
// answer again).
inline bool samePlace(const b2Transform& a, const b2Transform& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

struct BodySlot {
  RigidBody* rigid = nullptr;
  b2Body* body = nullptr;
  std::uint64_t seq = 0;
  std::size_t index = 0;  // in the world's list of bodies
  // The node's world pose as the physics last read or wrote it: anything else is a move by code.
  // The node's transform version then tells without reading the pose that nothing changed.
  glm::vec3 knownPosition{0.0f};
  glm::quat knownRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint64_t knownVersion = 0;
  Pose2 floorPoseOfNode;  // floorPose(knownPosition, knownRotation) as of floorVersion
  std::uint64_t floorVersion = 0;
  Pose2 nodePose;  // the node's floor pose this step, the frame its colliders' shapes are in
  Pose2 synced;    // the body's pose as this step began, to tell motion by the engine
  bool massDirty = true;
  float appliedMass = -1.0f;
  // Kinematic bodies travel to `target` during the step and land on it exactly.
  Pose2 target;
  bool writeTarget = false;  // movePosition/moveRotation: the node takes the target after the step
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  b2Vec2 movePosition{0.0f, 0.0f};
  float moveAngle = 0.0f;
  NodeRef carrier;  // the nearest ancestor node with a body: no solid contacts with it
  // The carrier as found at this node version and set of bodies; looked for again on a change.
  std::uint64_t carrierVersion = 0;
  std::uint64_t carrierEpoch = 0;
  std::vector<ColliderSlot*> parts;  // the colliders built onto this body
  // The body's transform when the last events were collected, and the step it last moved in.
  b2Transform eventPlace{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};
  std::uint64_t movedStep = 0;
};

// A collider's piece in the frame of the body it is on (Box2D coordinates).
struct LocalPiece {
  bool circle = false;
  int count = 0;
  b2Vec2 points[b2_maxPolygonVertices];  // a convex hull, counter-clockwise; circle: the centre
  float radius = 0.0f;
};

// A trigger's shape test against another fixture, kept for one step: when neither side has
// moved since, the answer stands. The other side as it was then (its collider, switch-on and
// shape build) tells whether `other` is still the fixture it was.
struct OverlapTest {
  const b2Fixture* mine = nullptr;
  const b2Fixture* other = nullptr;
  bool overlap = false;
  ComponentHandle otherCollider;
  std::uint64_t otherSeq = 0;
  std::uint64_t otherBuild = 0;
  auto operator<=>(const OverlapTest& o) const {
    return mine != o.mine ? mine <=> o.mine : other <=> o.other;
  }
  bool operator==(const OverlapTest& o) const { return mine == o.mine && other == o.other; }
};

struct ColliderSlot {
  Collider* collider = nullptr;
  ComponentHandle handle;
  std::uint64_t order = 0;       // the collider's creation order: events go in this order
  std::uint64_t seq = 0;         // this switch-on: a collider switched off and on is a new partner
  std::size_t index = 0;         // in the world's list of colliders
  BodySlot* owner = nullptr;     // the rigid body it is part of, or null: static
  b2Body* staticBody = nullptr;  // a static collider's own body
  Pose2 staticPose;
  bool built = false;
  bool trigger = false;
  std::vector<LocalPiece> shape;  // as built
  std::vector<b2Fixture*> fixtures;
  // What the shape was last worked out from: the node's transform version, the set of bodies,
  // the collider's own numbers and the body's frame. While they stay, the shape stays.
  std::uint64_t nodeVersion = 0;
  std::uint64_t ownerEpoch = 0;
  ShapeKey key{};
  Pose2 frame;
  std::uint64_t movedStep = 0;  // the step its fixtures were last rebuilt or its static body moved
  std::uint64_t build = 0;      // which shape build of the world's its fixtures are
  std::vector<OverlapTest> tests;  // a trigger's shape tests of the last step, sorted
};

// Sorted by the colliders' creation order, the older one first; the switch-on numbers tell a pair
// that ended from a new one between the same colliders.
struct PairKey {
  std::uint64_t orderA = 0, orderB = 0;
  std::uint64_t seqA = 0, seqB = 0;
  auto operator<=>(const PairKey&) const = default;
};

// A pair of colliders as the events see it; `a` is the older collider.
struct Pair {
  PairKey key;
  ComponentHandle a, b;
  NodeRef bodyA, bodyB;  // the nodes of the bodies they belong to, if any
};

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, ContactBegin, ContactEnd };

struct Event {
  EventKind kind;
  Pair pair;
};

}  // namespace gy::physics_detail

namespace gy {

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter, b2QueryCallback {
  using BodySlot = physics_detail::BodySlot;
  using ColliderSlot = physics_detail::ColliderSlot;
  using Pair = physics_detail::Pair;
  using PairKey = physics_detail::PairKey;
  using Event = physics_detail::Event;

  Impl();

  b2World world{b2Vec2(0.0f, 0.0f)};
  std::uint64_t nextSeq = 1;
  std::uint64_t nextOrder = 1;
  std::uint64_t steps = 0;
  std::uint64_t shapeBuilds = 0;
  // Bodies and colliders in the order they were switched on. One switched off leaves a gap,
  // closed at the next step, so that switching off costs the same however many there are.
  std::vector<std::unique_ptr<BodySlot>> bodies;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::size_t bodyGaps = 0;
  std::size_t colliderGaps = 0;
  // Counts every switch-on and switch-off of a body: which body a collider belongs to (or rides
  // on) can only change when a node moves in the hierarchy or this changes.
  std::uint64_t bodyEpoch = 1;
  // Touching solid fixtures per collider pair, kept by the contact listener.
  struct Touch {
    int count = 0;
    Pair pair;
    ColliderSlot* x = nullptr;  // the two colliders; Box2D ends the touch before they go
    ColliderSlot* y = nullptr;
  };
  std::map<PairKey, Touch> touching;
  // The pairs as the last events left them, sorted by key.
  std::vector<Pair> triggerPairs;
  std::vector<Pair> contactPairs;
  std::vector<b2Fixture*> found;  // scratch of the broad-phase query
  // Scratch of the events: the fixtures that moved this step, with their bounds, and a
  // trigger's shape tests.
  struct MovedFixture {
    const ColliderSlot* slot;
    const b2Fixture* fixture;
    b2AABB bounds;
  };
  std::vector<MovedFixture> movedFixtures;
  std::vector<physics_detail::OverlapTest> tests;

  // [SECTION] Records
  void closeGaps();
  void destroyFixtures(ColliderSlot& c);
  // Wakes the sleeping bodies that a static collider's fixtures now reach.
  void wakeAround(const ColliderSlot& c);
  void destroyStaticBody(ColliderSlot& c);
  void applyMass(BodySlot& b);

  // [SECTION] The step
  void syncBodies(float dt);
  void syncColliders();
  void settleBodies();
  void noteMovedBodies();
  std::vector<Event> collectEvents();
  bool movedNow(const ColliderSlot& c) const;
  // A trigger's shape tests this step, into `tests`, sorted.
  void testMovedTrigger(ColliderSlot& t);
  void testStillTrigger(ColliderSlot& t);
  static void testOverlap(const ColliderSlot& other, physics_detail::OverlapTest& test);
  void deliver(const std::vector<Event>& events);

  // Box2D callbacks: they only read and count, never change bodies.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  bool ReportFixture(b2Fixture* fixture) override;

  static ColliderSlot* slotOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderSlot*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
  }
  static BodySlot* slotOf(const RigidBody* rb);
  static BodySlot* slotOf(const b2Body* b) {
    return reinterpret_cast<BodySlot*>(const_cast<b2Body*>(b)->GetUserData().pointer);
  }
  static bool stillOn(const Collider& c, std::uint64_t seq);
  static Pair makePair(const ColliderSlot& x, const ColliderSlot& y);
};

}  // namespace gy
