#pragma once
// A rigid body on the factory floor. The floor is flat: a body moves in the world's (x, z) plane
// and turns only about y; the node's height stays as the scene set it.
//
// A dynamic body (isKinematic false) is moved by forces and contacts, and the physics step writes
// its pose back to its node. A kinematic body follows its node: code (or a conveyor, or a parent
// node) moves the node and the body goes along at the next physics step, pushing dynamic bodies
// out of its way. Either kind can be switched at any time; the switch takes effect at the next
// step and starts the body at rest. A node moved by code teleports a dynamic body too.
//
// Colliders on the body's node and on descendant nodes without a body of their own make up the
// body's shape. The body exists while the component is enabled on an active node.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"
#include "platform/physics/slot.hpp"

namespace gy {

enum class ForceMode {
  Force,           // a force in mass units per step time: the push depends on the mass
  Acceleration,    // the same push whatever the mass (applied as force x mass)
  Impulse,         // a change of momentum at once
  VelocityChange,  // a change of velocity at once, whatever the mass
};

class RigidBody : public Component {
  GY_COMPONENT(RigidBody, Component)

 public:
  // Constraint bits. In the plane only FreezePositionX, FreezePositionZ and FreezeRotationY
  // act; the others are kept so scene data can say what it means.
  enum Constraint : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  bool isKinematic = false;
  float mass = 1.0f;          // kept above 1e-4
  float drag = 0.0f;          // linear damping, per second
  float angularDrag = 0.05f;  // angular damping, per second
  bool useGravity = true;     // the floor is flat: kept for scene data, never acts
  int constraints = None;     // Constraint bits

  void clearConstraints() { constraints = None; }
  // The mass the body moves with: `mass`, kept above 1e-4.
  float effectiveMass() const;
  // Adds the freezes asked for; the other constraint bits stay.
  void freezeRotation(bool x, bool y, bool z);
  void freezePosition(bool x, bool y, bool z);

  // Pushes a dynamic body during the next step (Force, Acceleration) or at once (Impulse,
  // VelocityChange). The y part is ignored. A kinematic or inactive body ignores pushes.
  void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  // Moves the body to this position (x, z) at the next step: a kinematic body travels there
  // during the step, a dynamic body is put there. The node follows after the step.
  void movePosition(glm::vec3 position);
  // Turns the body about y to the heading of this rotation at the next step, like movePosition.
  void moveRotation(glm::quat rotation);

  // World velocity in units per second (y is 0), and the turn rate about y in radians per second
  // (positive turns +z towards +x). Zero while the body is inactive.
  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 velocity);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(glm::vec3 radiansPerSecond);
  // Where the physics has the body: its (x, z) with the node's height, and its turn about y.
  glm::vec3 position() const;
  glm::quat rotation() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  physics_detail::SlotPtr<physics_detail::BodySlot> slot_;
};

}  // namespace gy
