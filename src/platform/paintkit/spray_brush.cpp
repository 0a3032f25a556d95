#include "platform/paintkit/spray_brush.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/compat/float_text.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/paintkit/mesh_collider.hpp"
#include "platform/paintkit/paint_surface.hpp"

namespace gy {

namespace {
constexpr int kMostStepsAFrame = 64;      // a stroke across the whole screen stays cheap
constexpr float kDefaultReach = 1000.0f;  // without a Camera on the eye node
}  // namespace

void SprayBrush::describe(TypeBuilder<SprayBrush>& t) {
  t.field("radius", &SprayBrush::radius)
      .checked([](const SprayBrush& b) -> std::optional<std::string> {
        // The stroke is filled in at steps of half the radius: a spray needs a size.
        if (b.radius > 0.0f) return std::nullopt;
        return "expects a radius above 0, got " + compat::shortestText(b.radius);
      })
      .field("colour", &SprayBrush::colour)
      .field("strength", &SprayBrush::strength)
      .field("softness", &SprayBrush::softness)
      .field("effect", &SprayBrush::effect)
      .field("camera", &SprayBrush::camera);
}

void SprayBrush::start() {
  if (camera.empty())
    if (Camera* main = Camera::main(scene())) mainCamera_ = &main->node();
}

Node* SprayBrush::eye() {
  if (!camera.empty()) return camera.get();
  if (!mainCamera_)
    if (Camera* main = Camera::main(scene())) mainCamera_ = &main->node();
  return mainCamera_.get();
}

std::optional<SprayBrush::Aim> SprayBrush::aim(const Node& from, glm::vec3 nozzle) const {
  const glm::vec3 ray = nozzle - from.position();
  const float toNozzle = glm::length(ray);
  // The length divides the hit distance below, so a nozzle exactly at the eye gives no aim; the
  // negated test turns away NaN too.
  if (!(toNozzle > 0.0f)) return std::nullopt;
  const Camera* lens = from.getComponent<Camera>();
  const auto hit =
      raycastMeshes(scene(), from.position(), ray, lens ? lens->farClip : kDefaultReach);
  if (!hit) return std::nullopt;
  // A hit on a node without a PaintSurface still counts as an aim, with a null surface that
  // spray() skips.
  return Aim{hit->point, hit->distance / toNozzle, hit->node->getComponent<PaintSurface>()};
}

void SprayBrush::spray(const Aim& at) const {
  if (at.surface && at.surface->enabled())
    at.surface->stamp(at.point, radius, colour, strength, softness);
}

void SprayBrush::update() {
  if (!effect) effect = node().getComponentInChildren<ParticleEffect>();
  Node* from = eye();
  if (!effect || !effect->isPlaying() || !from) {
    lastNozzle_.reset();
    lastPoint_.reset();
    return;
  }
  const glm::vec3 nozzle = node().position();
  const std::optional<Aim> now = aim(*from, nozzle);

  // Fill in the stroke since the last frame: the gap is measured where the paint lands.
  if (lastNozzle_) {
    // Nozzle travel grows with depth: 0.1 units at depth 5 sweeps about 0.5. With radius 0.35 the
    // step is 0.175, so 0.5 / 0.175 rounds up to 3 steps.
    float gap = glm::distance(*lastNozzle_, nozzle) * (now ? std::max(1.0f, now->depth) : 1.0f);
    if (now && lastPoint_) gap = std::max(gap, glm::distance(*lastPoint_, now->point));
    const int steps = std::min(kMostStepsAFrame, int(std::ceil(gap / (0.5f * radius))));
    // Step 0 was last frame's aim and the final step is sprayed below, so 3 steps add two stamps
    // here.
    for (int k = 1; k < steps; ++k)
      if (auto between = aim(*from, glm::mix(*lastNozzle_, nozzle, float(k) / float(steps))))
        spray(*between);
  }
  if (now) spray(*now);
  // The nozzle is kept even on a miss, so a stroke coming back onto a surface is still filled in.
  lastNozzle_ = nozzle;
  lastPoint_ = now ? std::optional<glm::vec3>(now->point) : std::nullopt;
}

}  // namespace gy
