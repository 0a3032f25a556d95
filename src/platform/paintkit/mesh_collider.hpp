#pragma once
// A collider for ray casts only (no physics body): the triangles of its node's Renderer mesh,
// placed by the node's current transform, so a turning car is hit where it is now. Switching the
// component off (setEnabled(false)) takes it out of the casts.
//
//   if (auto hit = raycastMeshes(scene, eye, nozzle - eye, 100.0f))
//     hit->node->getComponent<PaintSurface>() ...
//
// A cast tests the enabled colliders on shown nodes, each against its box first; the mesh is
// built the first time it is cast against (and again when the Renderer names another one).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Node;
class Scene;

class MeshCollider : public Component {
  GY_COMPONENT(MeshCollider, Component)

 public:
  // The distance along the ray (world units, `direction` of length 1) to the nearest triangle
  // of the mesh from either side, with the world point and the triangle's outward normal.
  struct Hit {
    float distance;
    glm::vec3 point;
    glm::vec3 normal;
  };
  std::optional<Hit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance);

 private:
  void build();

  std::string builtFor_;  // the mesh name the triangles below were built from
  bool built_ = false;
  std::vector<glm::vec3> corners_;  // three a triangle, in the node's own space
  glm::vec3 min_{0.0f}, max_{0.0f};
};

struct RayHit {
  Node* node;
  MeshCollider* collider;
  glm::vec3 point;
  glm::vec3 normal;
  float distance;
};

// The nearest hit within `maxDistance` (world units) among the enabled MeshColliders on shown
// nodes; `direction` need not have length 1.
std::optional<RayHit> raycastMeshes(const Scene& scene, glm::vec3 origin, glm::vec3 direction,
                                    float maxDistance);

}  // namespace gy
