#pragma once
// The physics facility of a scene: rigid bodies, colliders, triggers and contacts on the flat
// factory floor, over Box2D. Add it with scene.addService<PhysicsWorld>() before the scene is
// made live; bodies and colliders find it through their scene.
//
// The floor is the world's (x, z) plane, which is Box2D's (x, y); a turn about world y is a Box2D
// angle of the opposite sign (y is up in a left-handed world, so +90 degrees about y turns +z
// towards +x). There is no gravity.
//
// Each physics step, after the components' fixed updates:
//   1. bodies follow their nodes. A node moved by code (directly, through a parent, by a conveyor)
//      since the physics last saw it carries its body along: a dynamic body is put there; a
//      kinematic body travels there during the step, so it pushes dynamic bodies out of its way
//      (a jump of more than 1 unit or 45 degrees in one step is a teleport). Static colliders
//      follow their nodes. Owners, shapes, sizes, trigger flags, kinematic switches, masses and
//      constraints are brought up to date here, so changes made between steps act at this step;
//   2. the world steps (Box2D, 8 velocity and 3 position iterations);
//   3. dynamic bodies write their x, z and turn about y back to their nodes (the height and any
//      tilt stay); kinematic bodies land exactly on their nodes (also when carried under a dynamic
//      body that has just moved) or on their movePosition/moveRotation target, which the node
//      then takes;
//   4. events, to every component of the collider's node and, when the collider belongs to a
//      body on another node, of the body's node too: enabled or not, in component order, while
//      that node is active. The argument is the other collider. The order within a step is:
//        trigger exits, contact ends, trigger enters, contact begins, trigger stays;
//      within each kind, pairs by the creation order of their colliders (the older collider of a
//      pair first), and within a pair the older collider's side first.
//
// Triggers: a pair (trigger, other collider) overlaps when their outlines overlap, whatever the
// body kinds, as long as at least one of the two belongs to a rigid body (kinematic or dynamic);
// two triggers count too, as one pair. Colliders of the same body never pair. Enter comes in the
// first step of an overlap, stay in each following step while it lasts (not in the entering
// step), exit in the first step it is over.
// Contacts: two solid colliders of different bodies, at least one of them on a dynamic body,
// begin and end touching.
// A body whose node is carried under another body's node does not collide with that body (a
// part on a truck's stack rides along).
//
// Resting bodies sleep: Box2D leaves them out of the step until something wakes them. Contacts
// with an awake body wake them, and so does all that Box2D cannot see coming: a node moved by
// code, a teleport, a switch of kind or constraints, a new shape, a static collider moved or
// built onto them. Shapes are worked out again only when their node's transform version, their
// own fields or the set of bodies changed; a trigger's shape test against a collider keeps its
// answer while neither of the two moves.
//
// Switching a collider off (disabling it, hiding its node or an ancestor) ends its
// overlaps and contacts: the exit and end events come at the next step, to the other side and,
// where its nodes are still active, to its own side. Switched on again it starts new overlaps
// (enter), even if that happens before the next step. A collider destroyed with its node sends
// its exits and ends to the other side as it goes, at the end of the frame. Events whose
// colliders were destroyed in the meantime are dropped; a stay is also dropped when one of its
// colliders was switched off by an earlier callback of the same step (its exit follows).
// Callbacks may hide nodes, switch colliders, move or destroy things: such changes act at the
// next step, never inside Box2D.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/service.hpp"

namespace gy {

class Collider;
class RigidBody;

class PhysicsWorld : public Service {
 public:
  PhysicsWorld();  // runs in the physics phase
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One physics step of Clock::kPhysicsStep.
  void run(Scene& scene) override;

  std::uint64_t stepCount() const;
  // How many times a collider's shape was (re)built: once when it is switched on, and again only
  // when its size, offset from its body, scale, trigger flag or body changes.
  std::uint64_t shapeBuilds() const;
  // Box2D bodies in the world: one per active RigidBody plus one per active static collider.
  std::size_t bodyCount() const;

  struct Impl;

 private:
  friend class Collider;
  friend class RigidBody;
  void addBody(RigidBody& body);
  void removeBody(RigidBody& body);
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void colliderDestroyed(Collider& collider);

  std::unique_ptr<Impl> impl_;
};

}  // namespace gy
