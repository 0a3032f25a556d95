#pragma once
// What the navigation mesh is carved from: the footprints of the static obstacles. Only the
// navigation sources include this.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.hpp"

namespace gy {
class Node;
class Scene;
}  // namespace gy

namespace gy::nav_detail {

// A static solid collider as a navigation phase saw it. Equal stamps mean the same footprint:
// the node's transform version covers its pose (and its parents'), the shape key the rest.
struct ColliderStamp {
  const Collider* collider = nullptr;
  const Node* node = nullptr;
  std::uint32_t generation = 0;  // of the node: a recycled node is another one
  std::uint64_t version = 0;
  ShapeKey key{};
  bool operator==(const ColliderStamp&) const = default;
};

// What a walk of the scene found, kept from frame to frame: while the scene's layout version
// stays, the colliders that could be obstacles are the same ones, and only their poses, shapes
// and trigger flags need looking at again.
struct ObstacleScan {
  bool walked = false;
  std::uint64_t layout = 0;
  // Colliders switched on with no enabled rigid body or agent on their node or above it, in
  // hierarchy order, triggers included (one may be made solid).
  std::vector<const Collider*> unowned;
  std::vector<const Node*> stack;  // scratch of the walk
};

// The obstacles of the live scene, in hierarchy order: solid colliders switched on with no
// enabled rigid body or navigation agent on their node or above it. The scene is walked again
// only when its layout version moved since `scan` was made.
void stampObstacles(const Scene& scene, std::vector<ColliderStamp>& out, ObstacleScan& scan);

// A convex outline on the floor in world (x, z): the hull of a footprint piece, in order around it.
using Outline = std::vector<glm::vec2>;

// The outlines of the stamped colliders' footprints: one per convex piece, circles as polygons
// around them. Pieces without area or with non-finite points are left out.
void outlinesOf(const std::vector<ColliderStamp>& stamps, std::vector<Outline>& out);

}  // namespace gy::nav_detail
