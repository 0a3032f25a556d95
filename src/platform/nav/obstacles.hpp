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

// The obstacles of the live scene, in hierarchy order: solid colliders switched on with no
// enabled rigid body or navigation agent on their node or above it.
// `stack` is scratch the caller keeps from frame to frame.
void stampObstacles(const Scene& scene, std::vector<ColliderStamp>& out,
                    std::vector<const Node*>& stack);

// A convex outline on the floor in world (x, z): the hull of a footprint piece, in order around it.
using Outline = std::vector<glm::vec2>;

// The outlines of the stamped colliders' footprints: one per convex piece, circles as polygons
// around them. Pieces without area or with non-finite points are left out.
void outlinesOf(const std::vector<ColliderStamp>& stamps, std::vector<Outline>& out);

}  // namespace gy::nav_detail
