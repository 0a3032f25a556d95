/*
 * Casts rays against the triangles of rendered meshes. The scene-wide cast normalises the
 * direction and hands each enabled collider the best distance so far as its limit, so a later hit
 * replaces an earlier one only if it is nearer. A collider first refreshes its cached triangles
 * and box, then moves the ray into its node's space and tries the box before the triangles.
 */
#include "platform/paintkit/mesh_collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/mesh/meshes.hpp"

namespace gy {

namespace {

// The entry distance of a ray into a box, if it meets it before `maxDistance` (slab test).
bool rayMeetsBox(glm::vec3 origin, glm::vec3 dir, glm::vec3 lo, glm::vec3 hi, float maxDistance) {
  // The ray is in the box where its three slab intervals overlap: entering at 1, 2 and 4 and
  // leaving at 6, 5 and 9 gives enter 4, leave 5, a hit. Starting from 0 lets a ray begin inside
  // the box.
  float enter = 0.0f, leave = maxDistance;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to a slab stays between its planes or outside them all along, so the origin
    // decides and the division is avoided.
    if (std::abs(dir[a]) < 1e-12f) {
      if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
      continue;
    }
    float t0 = (lo[a] - origin[a]) / dir[a], t1 = (hi[a] - origin[a]) / dir[a];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

void MeshCollider::describe(TypeBuilder<MeshCollider>&) {}

void MeshCollider::build() {
  const Renderer* look = node().getComponent<Renderer>();
  const std::string name = look ? look->mesh : std::string();
  // Moving or scaling the node needs no rebuild, as the corners are in its own space; only another
  // mesh name does.
  if (built_ && name == builtFor_) return;
  built_ = true;
  builtFor_ = name;
  corners_.clear();
  if (!look) return;
  const MeshData mesh = buildMesh(meshKind(name));
  for (std::uint32_t i : mesh.indices)
    corners_.push_back(mesh.vertices[i].position);
  const Bounds& b = meshBounds(meshKind(name));
  min_ = b.min;
  max_ = b.max;
}

std::optional<MeshCollider::Hit> MeshCollider::raycast(glm::vec3 origin, glm::vec3 direction,
                                                       float maxDistance) {
  build();
  if (corners_.empty()) return std::nullopt;
  // Into the node's own space. The map is affine, so the ray's parameter stays the world
  // distance when the direction is carried along unnormalised.
  const Node& n = node();
  const glm::vec3 scale = n.lossyScale();
  // A node squashed flat along an axis is never hit: the divisions by scale below would blow up.
  if (glm::any(glm::lessThan(glm::abs(scale), glm::vec3(1e-9f)))) return std::nullopt;
  const glm::quat toLocal = glm::inverse(n.rotation());
  const glm::vec3 o = n.inverseTransformPoint(origin);
  const glm::vec3 d = (toLocal * direction) / scale;
  if (!rayMeetsBox(o, d, min_, max_, maxDistance)) return std::nullopt;

  float nearest = maxDistance;
  std::size_t which = corners_.size();
  for (std::size_t i = 0; i + 2 < corners_.size(); i += 3) {
    const glm::vec3 e1 = corners_[i + 1] - corners_[i], e2 = corners_[i + 2] - corners_[i];
    const glm::vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-14f) continue;
    const float inv = 1.0f / det;
    const glm::vec3 s = o - corners_[i];
    const float u = glm::dot(s, h) * inv;
    if (u < 0.0f || u > 1.0f) continue;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float t = glm::dot(e2, q) * inv;
    // The strict comparison leaves out a hit at exactly maxDistance and keeps the first of two
    // equally near triangles.
    if (t >= 0.0f && t < nearest) {
      nearest = t;
      which = i;
    }
  }
  if (which == corners_.size()) return std::nullopt;
  const glm::vec3 face =
      glm::cross(corners_[which + 1] - corners_[which], corners_[which + 2] - corners_[which]);
  // Normals go to the world by the inverse scale.
  const glm::vec3 normal = glm::normalize(n.rotation() * (face / scale));
  return Hit{nearest, origin + direction * nearest, normal};
}

std::optional<RayHit> raycastMeshes(const Scene& scene, glm::vec3 origin, glm::vec3 direction,
                                    float maxDistance) {
  const float length = glm::length(direction);
  // Written as a negation so that a NaN length is turned away along with zero.
  if (!(length > 0.0f)) return std::nullopt;
  const glm::vec3 dir = direction / length;
  std::optional<RayHit> best;
  scene.forEachNode([&](Node& n) {
    if (!n.activeInHierarchy()) return false;
    for (const auto& c : n.components())
      if (auto* collider = c->as<MeshCollider>(); collider && collider->enabled())
        if (auto hit = collider->raycast(origin, dir, best ? best->distance : maxDistance))
          best = RayHit{&n, collider, hit->point, hit->normal, hit->distance};
    return true;
  });
  return best;
}

}  // namespace gy
