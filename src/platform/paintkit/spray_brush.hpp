#pragma once
// The spray on the nozzle: each frame while the nozzle's particle effect plays, a ray from the
// camera through the nozzle (and on beyond it) finds the mesh collider it points at, and a node
// there with a PaintSurface gets a stamp where the ray meets it. A quick stroke is filled in: when
// the nozzle or the spot it paints has moved more than half the radius since the last frame, the
// brush stamps along the way at steps of half the radius, so the line shows no gaps.

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace gy {

class Node;
class PaintSurface;
class ParticleEffect;

class SprayBrush : public Component {
  GY_COMPONENT(SprayBrush, Component)

 public:
  float radius = 0.35f;  // world units
  glm::vec3 colour{0.1f, 0.35f, 0.9f};
  float strength = 1.0f;       // 0..1 of the colour one stamp lays on
  float softness = 0.5f;       // the fading share of the radius, 0..1
  Ref<ParticleEffect> effect;  // the nozzle's; unset: the first on this node or below
  NodeRef camera;              // the eye the spray is aimed from; unset: the main camera

  void start() override;
  void update() override;

 private:
  // Where the ray from the eye through `nozzle` meets a mesh collider first.
  struct Aim {
    glm::vec3 point;
    float depth;            // the point's distance from the eye over the nozzle's
    PaintSurface* surface;  // on the node hit, if it has one
  };
  std::optional<Aim> aim(const Node& eye, glm::vec3 nozzle) const;
  void spray(const Aim& at) const;
  Node* eye();

  NodeRef mainCamera_;
  std::optional<glm::vec3> lastNozzle_;  // while spraying: where the nozzle was last frame
  std::optional<glm::vec3> lastPoint_;   // and the point it painted, if it met a surface
};

}  // namespace gy
