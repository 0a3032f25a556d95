#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/internal.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy {

using physics_detail::BodySlot;
using physics_detail::ColliderSlot;
using physics_detail::floorPose;
using physics_detail::LocalPiece;
using physics_detail::Pose2;
using physics_detail::yawOf;

namespace {

constexpr float kTwoPi = 6.28318531f;
// Shapes closer than this to what was built are left as they are (a moving body recomputes its
// colliders' offsets every step and gets rounding noise, not a new shape).
constexpr float kShapeTolerance = 1e-3f;
// A kinematic body travels to its node during the step, so it pushes what stands in its way; a
// longer jump than this in one step is a teleport (a car put on a spot, a part put on a stack).
constexpr float kMaxDrive = 1.0f;
constexpr float kMaxDriveTurn = 0.785f;
// Pieces thinner than this from above are left out: Box2D refuses degenerate polygons.
constexpr float kMinPieceArea = 1e-5f;
constexpr float kMinRadius = 1e-4f;

float wrapAngle(float a) {
  return std::remainder(a, kTwoPi);
}
bool isFinite(const Pose2& pose) {
  return pose.p.IsValid() && std::isfinite(pose.angle);
}

RigidBody* activeBodyOn(const Node& n) {
  auto* rb = n.getComponent<RigidBody>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

b2Vec2 toLocal(const Pose2& frame, glm::vec2 world) {
  return b2MulT(b2Transform(frame.p, b2Rot(frame.angle)), b2Vec2(world.x, world.y));
}

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise, of up to eight points, with points closer than Box2D's
// welding distance merged. Returns the hull's size, or 0 for an outline without area.
int convexHull(const b2Vec2* in, int n, b2Vec2* out) {
  b2Vec2 pts[b2_maxPolygonVertices];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    bool unique = true;
    for (int j = 0; j < m && unique; ++j)
      unique = b2DistanceSquared(in[i], pts[j]) >= b2_linearSlop * b2_linearSlop;
    if (unique) pts[m++] = in[i];
  }
  if (m < 3) return 0;
  // By x, then y (an insertion sort: at most eight points).
  for (int i = 1; i < m; ++i)
    for (int j = i; j > 0 && (pts[j].x < pts[j - 1].x ||
                              (pts[j].x == pts[j - 1].x && pts[j].y < pts[j - 1].y));
         --j)
      std::swap(pts[j], pts[j - 1]);
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int k = 0;
  for (int i = 0; i < m; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
      --k;
    hull[k++] = pts[i];
  }
  for (int i = m - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
      --k;
    hull[k++] = pts[i];
  }
  --k;  // the last point is the first again
  if (k < 3) return 0;
  float area = 0.0f;
  for (int i = 1; i + 1 < k; ++i)
    area += 0.5f * cross(hull[0], hull[i], hull[i + 1]);
  if (area < kMinPieceArea) return 0;
  std::copy(hull, hull + k, out);
  return k;
}

void localShape(const Footprint& footprint, const Pose2& frame, std::vector<LocalPiece>& out) {
  out.clear();
  for (const FootprintPiece& piece : footprint) {
    LocalPiece local;
    if (piece.kind == FootprintPiece::Kind::Circle) {
      if (!(piece.radius >= kMinRadius) || !std::isfinite(piece.radius)) continue;
      local.circle = true;
      local.count = 1;
      local.points[0] = toLocal(frame, piece.points[0]);
      local.radius = piece.radius;
    } else {
      b2Vec2 pts[b2_maxPolygonVertices];
      const int n = std::min(piece.count, b2_maxPolygonVertices);
      for (int i = 0; i < n; ++i)
        pts[i] = toLocal(frame, piece.points[static_cast<std::size_t>(i)]);
      local.count = convexHull(pts, n, local.points);
      if (local.count == 0) continue;
    }
    bool finite = true;
    for (int i = 0; i < local.count; ++i)
      finite = finite && local.points[i].IsValid();
    if (finite) out.push_back(local);
  }
}

bool near(b2Vec2 a, b2Vec2 b) {
  return std::abs(a.x - b.x) <= kShapeTolerance && std::abs(a.y - b.y) <= kShapeTolerance;
}

// Polygons compare as point sets: rounding noise may start a hull at another corner.
bool sameShape(const std::vector<LocalPiece>& a, const std::vector<LocalPiece>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const LocalPiece& x = a[i];
    const LocalPiece& y = b[i];
    if (x.circle != y.circle || x.count != y.count) return false;
    if (std::abs(x.radius - y.radius) > kShapeTolerance) return false;
    for (int j = 0; j < x.count; ++j) {
      bool matched = false;
      for (int k = 0; k < y.count && !matched; ++k)
        matched = near(x.points[j], y.points[k]);
      if (!matched) return false;
    }
  }
  return true;
}

// The world's body for a RigidBody: the nearest one on the node or above, switched on.
BodySlot* ownerOf(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    if (RigidBody* rb = activeBodyOn(*p)) return PhysicsWorld::Impl::slotOf(rb);
  return nullptr;
}

}  // namespace

// [SECTION] Floor poses

namespace physics_detail {

float yawOf(glm::quat q) {
  const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
  if (f.x * f.x + f.z * f.z > 1e-8f) return std::atan2(f.x, f.z);
  // Facing straight up or down: the right axis still tells the heading.
  const glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(-r.z, r.x);
}

Pose2 floorPose(glm::vec3 position, glm::quat rotation) {
  return {b2Vec2(position.x, position.z), -yawOf(rotation)};
}

void applyKind(BodySlot& b) {
  b2Body* body = b.body;
  const b2BodyType want = b.rigid->isKinematic ? b2_kinematicBody : b2_dynamicBody;
  if (body->GetType() != want) {
    body->SetType(want);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetAngularVelocity(0.0f);
    body->SetAwake(true);
    b.massDirty = true;
  }
  const bool fixed = (b.rigid->constraints & RigidBody::FreezeRotationY) != 0;
  if (body->IsFixedRotation() != fixed) {
    const float spin = body->GetAngularVelocity();
    body->SetFixedRotation(fixed);  // which stops the spin
    if (!fixed) body->SetAngularVelocity(spin);
    body->SetAwake(true);
    b.massDirty = true;
  }
}

}  // namespace physics_detail

// [SECTION] The world and its records

PhysicsWorld::Impl::Impl() {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  // Resting bodies sleep: Box2D then leaves them out of the solver. Whatever Box2D cannot see
  // coming wakes them here: a teleport, a switch of kind or constraints, a new shape, a move by
  // code, a static collider moved or built onto them.
  world.SetAllowSleeping(true);
}

void PhysicsWorld::Impl::closeGaps() {
  if (bodyGaps) {
    std::erase(bodies, nullptr);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->index = i;
    bodyGaps = 0;
  }
  if (colliderGaps) {
    std::erase(colliders, nullptr);
    for (std::size_t i = 0; i < colliders.size(); ++i)
      colliders[i]->index = i;
    colliderGaps = 0;
  }
}

void PhysicsWorld::Impl::wakeAround(const ColliderSlot& c) {
  for (const b2Fixture* f : c.fixtures) {
    found.clear();
    world.QueryAABB(this, f->GetAABB(0));
    for (b2Fixture* g : found)
      if (g->GetBody()->GetType() != b2_staticBody) g->GetBody()->SetAwake(true);
  }
}

BodySlot* PhysicsWorld::Impl::slotOf(const RigidBody* rb) {
  return rb->slot_.get();
}

PhysicsWorld::PhysicsWorld() : Service(FramePhase::Physics), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::uint64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}
std::uint64_t PhysicsWorld::shapeBuilds() const {
  return impl_->shapeBuilds;
}
std::size_t PhysicsWorld::bodyCount() const {
  return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

void PhysicsWorld::addBody(RigidBody& rb) {
  if (rb.slot_) return;
  auto slot = std::make_unique<BodySlot>();
  BodySlot& s = *slot;
  s.rigid = &rb;
  s.seq = impl_->nextSeq++;
  const Node& n = rb.node();
  s.knownPosition = n.position();
  s.knownRotation = n.rotation();
  s.knownVersion = s.floorVersion = n.transformVersion();
  s.floorPoseOfNode = floorPose(s.knownPosition, s.knownRotation);
  s.nodePose = s.synced = s.target = s.floorPoseOfNode;
  b2BodyDef def;
  def.type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position = s.nodePose.p;
  def.angle = s.nodePose.angle;
  def.fixedRotation = (rb.constraints & RigidBody::FreezeRotationY) != 0;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&s);
  s.body = impl_->world.CreateBody(&def);
  s.eventPlace = s.body->GetTransform();
  rb.slot_ = &s;
  s.index = impl_->bodies.size();
  impl_->bodies.push_back(std::move(slot));
  ++impl_->bodyEpoch;
}

void PhysicsWorld::removeBody(RigidBody& rb) {
  BodySlot* s = rb.slot_.get();
  if (!s) return;
  // The body's fixtures go with it; its colliders find their new owner at the next step.
  for (ColliderSlot* c : s->parts) {
    c->fixtures.clear();
    c->owner = nullptr;
    c->built = false;
  }
  impl_->world.DestroyBody(s->body);
  rb.slot_ = nullptr;
  impl_->bodies[s->index] = nullptr;
  ++impl_->bodyGaps;
  ++impl_->bodyEpoch;
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  slot->handle = ComponentHandle(&c);
  if (c.order_.value == 0) c.order_.value = impl_->nextOrder++;
  slot->order = c.order_.value;
  slot->seq = impl_->nextSeq++;
  c.slot_ = slot.get();
  slot->index = impl_->colliders.size();
  impl_->colliders.push_back(std::move(slot));
}

void PhysicsWorld::removeCollider(Collider& c) {
  ColliderSlot* s = c.slot_.get();
  if (!s) return;
  impl_->destroyFixtures(*s);
  impl_->destroyStaticBody(*s);
  c.slot_ = nullptr;
  impl_->colliders[s->index] = nullptr;
  ++impl_->colliderGaps;
}

void PhysicsWorld::Impl::destroyFixtures(ColliderSlot& c) {
  for (b2Fixture* f : c.fixtures)
    f->GetBody()->DestroyFixture(f);
  if (c.owner) {
    if (!c.fixtures.empty()) c.owner->massDirty = true;
    std::erase(c.owner->parts, &c);
    c.owner = nullptr;
  }
  c.fixtures.clear();
  c.built = false;
}

void PhysicsWorld::Impl::destroyStaticBody(ColliderSlot& c) {
  if (!c.staticBody) return;
  world.DestroyBody(c.staticBody);  // with any fixtures still on it
  c.staticBody = nullptr;
  c.fixtures.clear();
  c.built = false;
}

void PhysicsWorld::Impl::applyMass(BodySlot& b) {
  b.massDirty = false;
  b.appliedMass = b.rigid->effectiveMass();
  b2Body* body = b.body;
  if (body->GetType() != b2_dynamicBody) return;
  // The shapes give the centre and the spread of the mass; the component gives the amount.
  b2MassData total;
  total.mass = 0.0f;
  total.center = b2Vec2(0.0f, 0.0f);
  total.I = 0.0f;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() <= 0.0f) continue;
    b2MassData m;
    f->GetMassData(&m);
    total.mass += m.mass;
    total.center += m.mass * m.center;
    total.I += m.I;
  }
  b2MassData md;
  md.mass = b.appliedMass;
  if (total.mass > 0.0f) {
    md.center = (1.0f / total.mass) * total.center;
    md.I = total.I * (b.appliedMass / total.mass);
  } else {
    md.center = b2Vec2(0.0f, 0.0f);
    md.I = 0.5f * b.appliedMass;  // a disc of unit radius
  }
  body->SetMassData(&md);
}

// [SECTION] The step

void PhysicsWorld::run(Scene& /*scene*/) {
  constexpr float dt = Clock::kPhysicsStep;
  Impl& w = *impl_;
  ++w.steps;
  w.closeGaps();
  w.syncBodies(dt);
  w.syncColliders();
  for (auto& b : w.bodies)
    if (b->massDirty) w.applyMass(*b);
  w.world.Step(dt, 8, 3);
  w.settleBodies();
  w.noteMovedBodies();
  w.deliver(w.collectEvents());
}

// Step 1: every body goes where its node (or a move call) says.
void PhysicsWorld::Impl::syncBodies(float dt) {
  for (auto& slot : bodies) {
    BodySlot& b = *slot;
    RigidBody& rb = *b.rigid;
    const Node& n = rb.node();
    b2Body* body = b.body;

    physics_detail::applyKind(b);
    const bool kinematic = body->GetType() == b2_kinematicBody;
    const bool fixed = body->IsFixedRotation();
    body->SetLinearDamping(std::max(rb.drag, 0.0f));
    body->SetAngularDamping(std::max(rb.angularDrag, 0.0f));
    if (rb.effectiveMass() != b.appliedMass) b.massDirty = true;

    const std::uint64_t version = n.transformVersion();
    if (version != b.carrierVersion || bodyEpoch != b.carrierEpoch) {
      b.carrierVersion = version;
      b.carrierEpoch = bodyEpoch;
      NodeRef carrier;
      for (Node* p = n.parent(); p && !carrier; p = p->parent())
        if (activeBodyOn(*p)) carrier = p;
      if (!(carrier == b.carrier)) {
        b.carrier = carrier;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
          f->Refilter();
        body->SetAwake(true);
      }
    }

    bool movedByCode = false;
    if (version != b.knownVersion) {
      const glm::vec3 position = n.position();
      const glm::quat rotation = n.rotation();
      movedByCode = position != b.knownPosition || rotation != b.knownRotation;
      b.knownPosition = position;
      b.knownRotation = rotation;
      b.knownVersion = version;
    }
    if (version != b.floorVersion) {
      b.floorPoseOfNode = floorPose(b.knownPosition, b.knownRotation);
      b.floorVersion = version;
    }
    b.nodePose = b.floorPoseOfNode;
    const Pose2 current{body->GetPosition(), body->GetAngle()};
    if (!isFinite(b.nodePose)) {
      // A node put at infinity or NaN leaves the body where it was rather than poisoning Box2D.
      b.nodePose = current;
      movedByCode = false;
    }
    Pose2 goal = kinematic || movedByCode ? b.nodePose : current;
    b.writeTarget = b.hasMovePosition || b.hasMoveRotation;
    if (b.hasMovePosition) goal.p = b.movePosition;
    if (b.hasMoveRotation) goal.angle = b.moveAngle;
    b.hasMovePosition = b.hasMoveRotation = false;

    if (kinematic) {
      const b2Vec2 d = goal.p - current.p;
      const float turn = wrapAngle(goal.angle - current.angle);
      if (d.Length() > kMaxDrive || std::abs(turn) > kMaxDriveTurn) {
        body->SetTransform(goal.p, goal.angle);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        body->SetAwake(true);  // what it lands on has to hear of it
      } else {
        body->SetLinearVelocity((1.0f / dt) * d);
        body->SetAngularVelocity(turn / dt);
      }
      b.target = goal;
    } else {
      if (movedByCode || b.writeTarget) {
        body->SetTransform(goal.p, goal.angle);
        body->SetAwake(true);
      }
      b2Vec2 v = body->GetLinearVelocity();
      if (rb.constraints & RigidBody::FreezePositionX) v.x = 0.0f;
      if (rb.constraints & RigidBody::FreezePositionZ) v.y = 0.0f;
      body->SetLinearVelocity(v);
      // Box2D's fixed rotation only keeps torques from turning the body; a set spin would still.
      if (fixed) body->SetAngularVelocity(0.0f);
    }
    b.synced = {body->GetPosition(), body->GetAngle()};
  }
}

// Step 1, colliders: owners, shapes and static poses.
void PhysicsWorld::Impl::syncColliders() {
  Footprint footprint;
  std::vector<LocalPiece> shape;
  for (auto& slot : colliders) {
    ColliderSlot& c = *slot;
    const Collider& col = *c.collider;
    const Node& n = col.node();
    const bool trigger = col.isTrigger;
    // Nothing the shape is made from has changed: no need to work it out again.
    const std::uint64_t version = n.transformVersion();
    const ShapeKey key = col.shapeKey();
    if (c.built && version == c.nodeVersion && bodyEpoch == c.ownerEpoch && key == c.key &&
        trigger == c.trigger && (!c.owner || c.owner->nodePose == c.frame))
      continue;
    c.nodeVersion = version;
    c.ownerEpoch = bodyEpoch;
    c.key = key;

    BodySlot* owner = ownerOf(n);
    const Pose2 frame = owner ? owner->nodePose : floorPose(n.position(), n.rotation());
    if (!isFinite(frame)) continue;
    c.frame = frame;
    footprint.clear();
    col.footprint(footprint);
    localShape(footprint, frame, shape);

    if (c.built && owner == c.owner && trigger == c.trigger && sameShape(shape, c.shape)) {
      if (!owner && !(frame == c.staticPose)) {
        c.staticBody->SetTransform(frame.p, frame.angle);
        c.staticPose = frame;
        c.movedStep = steps;
        wakeAround(c);
      }
      continue;
    }

    destroyFixtures(c);
    if (owner) destroyStaticBody(c);
    c.owner = owner;
    c.trigger = trigger;
    c.shape.swap(shape);
    c.movedStep = steps;
    b2Body* body = nullptr;
    if (owner) {
      body = owner->body;
      owner->massDirty = true;
      owner->parts.push_back(&c);
      body->SetAwake(true);
    } else {
      if (!c.staticBody) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = frame.p;
        def.angle = frame.angle;
        c.staticBody = world.CreateBody(&def);
      } else if (!(frame == c.staticPose)) {
        c.staticBody->SetTransform(frame.p, frame.angle);
      }
      c.staticPose = frame;
      body = c.staticBody;
    }
    for (const LocalPiece& piece : c.shape) {
      b2PolygonShape polygon;
      b2CircleShape circle;
      b2FixtureDef def;
      if (piece.circle) {
        circle.m_p = piece.points[0];
        circle.m_radius = piece.radius;
        def.shape = &circle;
      } else {
        polygon.Set(piece.points, piece.count);
        def.shape = &polygon;
      }
      def.isSensor = trigger;
      def.density = trigger ? 0.0f : 1.0f;
      def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
      c.fixtures.push_back(body->CreateFixture(&def));
    }
    c.built = true;
    c.build = ++shapeBuilds;
    if (!owner) wakeAround(c);
  }
}

// Step 3: dynamic bodies move their nodes; then kinematic bodies land exactly on theirs (a
// kinematic body carried under a dynamic one lands where the carrier has just put it).
void PhysicsWorld::Impl::settleBodies() {
  auto writeNode = [](BodySlot& b, const Pose2& pose) {
    Node& n = b.rigid->node();
    n.setPosition({pose.p.x, n.position().y, pose.p.y});
    const glm::quat q = n.rotation();
    const float turn = wrapAngle(-pose.angle - yawOf(q));
    if (turn != 0.0f) n.setRotation(glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)) * q);
    b.knownPosition = n.position();
    b.knownRotation = n.rotation();
    b.knownVersion = n.transformVersion();
  };

  for (auto& slot : bodies) {
    BodySlot& b = *slot;
    b2Body* body = b.body;
    if (body->GetType() != b2_dynamicBody) continue;
    const int frozen = b.rigid->constraints;
    if (frozen & (RigidBody::FreezePositionX | RigidBody::FreezePositionZ)) {
      b2Vec2 p = body->GetPosition();
      b2Vec2 v = body->GetLinearVelocity();
      if (frozen & RigidBody::FreezePositionX) p.x = b.synced.p.x, v.x = 0.0f;
      if (frozen & RigidBody::FreezePositionZ) p.y = b.synced.p.y, v.y = 0.0f;
      body->SetTransform(p, body->GetAngle());
      body->SetLinearVelocity(v);
    }
    const Pose2 now{body->GetPosition(), body->GetAngle()};
    if (!(now == b.synced) || b.writeTarget) writeNode(b, now);
  }

  for (auto& slot : bodies) {
    BodySlot& b = *slot;
    b2Body* body = b.body;
    if (body->GetType() != b2_kinematicBody) continue;
    Pose2 pose = b.target;
    if (b.writeTarget) {
      writeNode(b, pose);
    } else {
      const Node& n = b.rigid->node();
      const std::uint64_t version = n.transformVersion();
      if (version != b.knownVersion) {
        b.knownPosition = n.position();
        b.knownRotation = n.rotation();
        b.knownVersion = version;
      }
      if (version != b.floorVersion) {
        b.floorPoseOfNode = floorPose(b.knownPosition, b.knownRotation);
        b.floorVersion = version;
      }
      pose = b.floorPoseOfNode;
    }
    if (!(Pose2{body->GetPosition(), body->GetAngle()} == pose))
      body->SetTransform(pose.p, pose.angle);
  }
}

// Before the events: which bodies moved in this step, so that trigger tests between things that
// stayed put can be kept.
void PhysicsWorld::Impl::noteMovedBodies() {
  for (auto& slot : bodies) {
    if (!slot) continue;
    const b2Transform& now = slot->body->GetTransform();
    if (physics_detail::samePlace(now, slot->eventPlace)) continue;
    slot->eventPlace = now;
    slot->movedStep = steps;
  }
}

}  // namespace gy

// [SECTION] Box2D's step timer
// Box2D times every phase of a step for its profile (b2World::GetProfile), reading the system
// clock about a dozen times a step: at thousands of headless frames a second that is a few per
// cent of the frame, for figures the game never reads. The library calls its timer through its
// symbol table, so these definitions stand in for its own, and the profile reads zero. In the
// browser Box2D is built into the program from its sources with its own timer.
#if !defined(__EMSCRIPTEN__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
  return 0.0f;
}
#endif
