#pragma once
// Colliders: the shapes of things on the factory floor, seen from above.
//
// A collider belongs to the nearest enabled RigidBody on its node or an ancestor node (a compound
// body: the shape keeps its offset from the body's node); with no body above it, it is static
// (walls, machines, zones). The shape is the collider's 3D shape flattened onto the floor, with
// the node's world scale and tilt applied, so a capsule lying along x is a stadium from above and
// a standing one a circle. Changes of size, offset, scale or parent are picked up at the next
// physics step. The component's enabled flag switches the collider on and off.
//
// A trigger (isTrigger) pushes nothing; it reports the colliders overlapping it. A solid collider
// collides with solid colliders of other bodies and reports contacts. See physics_world.hpp for
// when events arrive and in which order.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/physics/slot.hpp"

namespace gy {

class RigidBody;

// One convex piece of a collider's outline on the floor, in world (x, z).
struct FootprintPiece {
  enum class Kind { Polygon, Circle };
  Kind kind = Kind::Polygon;
  std::array<glm::vec2, 8> points{};  // a polygon's points, in any order (their convex hull counts)
  int count = 0;
  float radius = 0.0f;  // a circle: points[0] is its centre
};
using Footprint = std::vector<FootprintPiece>;
// The convex hull of points on the floor, counter-clockwise, without repeats; empty when the
// points enclose no area (fewer than three, or all in a line).
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> points);
// The numbers besides the node's pose that a collider's outline is made from (its offset, sizes,
// axis). While they and the node's pose stay, the physics keeps the shape it built.
using ShapeKey = std::array<float, 8>;

class Collider : public Component {
  GY_ABSTRACT_COMPONENT(Collider, Component)

 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the node's local space, before its scale

  // The body this collider belongs to, or nullptr for a static collider.
  RigidBody* attachedRigidBody() const;
  // The node of that body (who touched a zone or bumped into something), or the collider's own
  // node when it has no body.
  Node& bodyNode() const;
  // Appends the outline seen from above for the node's current world pose.
  virtual void footprint(Footprint& out) const = 0;
  // Every field that footprint() reads besides the node's pose; a field left out here would
  // stop its changes from reaching the physics.
  virtual ShapeKey shapeKey() const = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;

 private:
  friend class PhysicsWorld;
  physics_detail::SlotPtr<physics_detail::ColliderSlot> slot_;
  physics_detail::Ordinal order_;
  // The step whose trigger and contact pairs last held this collider.
  physics_detail::Ordinal pairedStep_;
};

// A box; from above, the outline of the box under the node's rotation (a rectangle when the node
// only turns about y).
class BoxCollider : public Collider {
  GY_COMPONENT(BoxCollider, Collider)

 public:
  glm::vec3 size{1.0f};
  void footprint(Footprint& out) const override;
  ShapeKey shapeKey() const override;
};

// A sphere; from above, a circle. Its radius scales with the largest of the node's scales.
class SphereCollider : public Collider {
  GY_COMPONENT(SphereCollider, Collider)

 public:
  float radius = 0.5f;
  void footprint(Footprint& out) const override;
  ShapeKey shapeKey() const override;
};

// A capsule along the local axis `direction` (0 = x, 1 = y, 2 = z); `height` is end to end,
// caps included. From above, a standing capsule is a circle and a lying one a stadium (a box
// between two circles). The radius scales with the larger of the two other axes' scales.
class CapsuleCollider : public Collider {
  GY_COMPONENT(CapsuleCollider, Collider)

 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  void footprint(Footprint& out) const override;
  ShapeKey shapeKey() const override;
};

}  // namespace gy
