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
constexpr float kMinArea = 1e-5f;

float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise (Andrew's monotone chain); empty without area.
Outline hullOf(std::vector<glm::vec2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return {};
  Outline hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
      --k;
    hull[k++] = pts[i];
  }
  for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
      --k;
    hull[k++] = pts[i];
  }
  hull.resize(k - 1);  // the last point is the first again
  float area = 0.0f;
  for (std::size_t i = 1; i + 1 < hull.size(); ++i)
    area += 0.5f * cross(hull[0], hull[i], hull[i + 1]);
  if (hull.size() < 3 || !(area >= kMinArea)) return {};
  return hull;
}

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
  return hullOf(std::move(pts));
}

}  // namespace

void stampObstacles(const Scene& scene, std::vector<ColliderStamp>& out,
                    std::vector<const Node*>& stack) {
  out.clear();
  stack.assign(scene.roots().rbegin(), scene.roots().rend());
  // This runs every frame: one pass over each active node's components, depth-first in
  // hierarchy order with the caller's stack.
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
      const auto* collider = c->as<Collider>();
      if (collider && !collider->isTrigger)
        out.push_back({collider, &n, n.generation(), n.transformVersion(), collider->shapeKey()});
    }
    if (owned) {
      out.resize(mark);
      continue;
    }
    const auto children = n.children();
    stack.insert(stack.end(), children.rbegin(), children.rend());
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
