#include "platform/physics/rigid_body.hpp"

#include <algorithm>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/internal.hpp"

namespace gy {

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.field("isKinematic", &RigidBody::isKinematic)
      .field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("angularDrag", &RigidBody::angularDrag)
      .field("useGravity", &RigidBody::useGravity)
      .field("constraints", &RigidBody::constraints)
      .op("clearConstraints", &RigidBody::clearConstraints);
}

void RigidBody::freezeRotation(bool x, bool y, bool z) {
  if (x) constraints |= FreezeRotationX;
  if (y) constraints |= FreezeRotationY;
  if (z) constraints |= FreezeRotationZ;
}

void RigidBody::freezePosition(bool x, bool y, bool z) {
  if (x) constraints |= FreezePositionX;
  if (y) constraints |= FreezePositionY;
  if (z) constraints |= FreezePositionZ;
}

void RigidBody::onEnable() {
  scene().layoutChanged();
  scene().service<PhysicsWorld>().addBody(*this);
}
void RigidBody::onDisable() {
  scene().layoutChanged();
  if (auto* world = scene().findService<PhysicsWorld>()) world->removeBody(*this);
}
void RigidBody::onDestroy() {
  if (auto* world = scene().findService<PhysicsWorld>()) world->removeBody(*this);
}

namespace {
bool isDynamic(const physics_detail::BodySlot* s) {
  return s && s->body->GetType() == b2_dynamicBody;
}
}  // namespace

float RigidBody::effectiveMass() const {
  return std::max(mass, 1e-4f);
}

void RigidBody::addForce(glm::vec3 force, ForceMode mode) {
  if (!slot_ || isKinematic) return;
  // A body switched to dynamic this frame takes the push at once.
  physics_detail::applyKind(*slot_);
  b2Body* b = slot_->body;
  const b2Vec2 f(force.x, force.z);
  switch (mode) {
    case ForceMode::Force:
      b->ApplyForceToCenter(f, true);
      break;
    case ForceMode::Acceleration:
      b->ApplyForceToCenter(effectiveMass() * f, true);
      break;
    case ForceMode::Impulse:
      b->SetLinearVelocity(b->GetLinearVelocity() + (1.0f / effectiveMass()) * f);
      break;
    case ForceMode::VelocityChange:
      b->SetLinearVelocity(b->GetLinearVelocity() + f);
      break;
  }
}

// A later call before the step replaces the earlier target.
void RigidBody::movePosition(glm::vec3 position) {
  if (!slot_) return;
  slot_->hasMovePosition = true;
  slot_->movePosition = b2Vec2(position.x, position.z);
}

void RigidBody::moveRotation(glm::quat rotation) {
  if (!slot_) return;
  slot_->hasMoveRotation = true;
  slot_->moveAngle = -physics_detail::yawOf(rotation);
}

glm::vec3 RigidBody::velocity() const {
  if (!slot_) return glm::vec3(0.0f);
  const b2Vec2 v = slot_->body->GetLinearVelocity();
  return {v.x, 0.0f, v.y};
}

void RigidBody::setVelocity(glm::vec3 velocity) {
  // Must come first: a pending switch of kind zeroes the velocity, and would wipe this one at the
  // next step.
  if (slot_) physics_detail::applyKind(*slot_);
  if (isDynamic(slot_.get())) slot_->body->SetLinearVelocity(b2Vec2(velocity.x, velocity.z));
}

glm::vec3 RigidBody::angularVelocity() const {
  if (!slot_) return glm::vec3(0.0f);
  return {0.0f, -slot_->body->GetAngularVelocity(), 0.0f};
}

void RigidBody::setAngularVelocity(glm::vec3 radiansPerSecond) {
  if (slot_) physics_detail::applyKind(*slot_);
  if (isDynamic(slot_.get()) && !slot_->body->IsFixedRotation())
    slot_->body->SetAngularVelocity(-radiansPerSecond.y);
}

glm::vec3 RigidBody::position() const {
  const glm::vec3 p = node().position();
  if (!slot_) return p;
  const b2Vec2 b = slot_->body->GetPosition();
  return {b.x, p.y, b.y};
}

// Heading only: any tilt of the node is left out.
glm::quat RigidBody::rotation() const {
  const float yaw = slot_ ? -slot_->body->GetAngle() : physics_detail::yawOf(node().rotation());
  return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace gy
