#include "platform/nav/obstacles.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy::nav_detail {

namespace {

// A circle becomes this many sides around it (outside it, so that nothing of the circle stays
// walkable).
constexpr int kCircleSides = 12;

Outline outlineOf(const FootprintPiece& piece) {
  std::vector<glm::vec2> pts;
  if (piece.kind == FootprintPiece::Kind::Circle) {
    const float r = piece.radius / std::cos(3.14159265f / kCircleSides);
    for (int i = 0; i < kCircleSides; ++i) {
      const float a = 6.28318531f * static_cast<float>(i) / kCircleSides;
      pts.push_back(piece.points[0] + r * glm::vec2(std::cos(a), std::sin(a)));
    }
  } else {
    pts.assign(piece.points.begin(), piece.points.begin() + std::clamp(piece.count, 0, 8));
  }
  for (glm::vec2 p : pts)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
  return convexHull(std::move(pts));
}

}  // namespace

namespace {

// One pass over each active node's components, depth-first in hierarchy order.
void walkForObstacles(const Scene& scene, ObstacleScan& scan) {
  std::vector<const Collider*>& out = scan.unowned;
  std::vector<const Node*>& stack = scan.stack;
  out.clear();
  stack.assign(scene.roots().rbegin(), scene.roots().rend());
  while (!stack.empty()) {
    const Node& n = *stack.back();
    stack.pop_back();
    if (!n.activeInHierarchy()) continue;
    const std::size_t mark = out.size();
    bool owned = false;
    for (const auto& c : n.components()) {
      if (!c->enabled()) continue;
      // Everything on and below a body belongs to a body: none of it is an obstacle. Nor is an
      // agent, even one without a body: it would stand in a hole of its own, and every step it
      // took would remake the mesh.
      if (c->is(RigidBody::staticType()) || c->is(NavMeshAgent::staticType())) {
        owned = true;
        break;
      }
      if (const auto* collider = c->as<Collider>()) out.push_back(collider);
    }
    if (owned) {
      out.resize(mark);
      continue;
    }
    const auto children = n.children();
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  scan.walked = true;
  scan.layout = scene.layoutVersion();
}

}  // namespace

void stampObstacles(const Scene& scene, std::vector<ColliderStamp>& out, ObstacleScan& scan) {
  if (!scan.walked || scan.layout != scene.layoutVersion()) walkForObstacles(scene, scan);
  out.clear();
  for (const Collider* collider : scan.unowned) {
    if (collider->isTrigger) continue;
    const Node& n = collider->node();
    out.push_back({collider, &n, n.generation(), n.transformVersion(), collider->shapeKey()});
  }
}

void outlinesOf(const std::vector<ColliderStamp>& stamps, std::vector<Outline>& out) {
  out.clear();
  Footprint footprint;
  for (const ColliderStamp& s : stamps) {
    footprint.clear();
    s.collider->footprint(footprint);
    for (const FootprintPiece& piece : footprint)
      if (Outline o = outlineOf(piece); !o.empty()) out.push_back(std::move(o));
  }
}

}  // namespace gy::nav_detail
