#include "render/draw_list.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/fx/trail.hpp"
#include "platform/paintkit/paint_surface.hpp"
#include "render/effects.hpp"
#include "render/figure.hpp"

namespace gy::render {

namespace {

constexpr std::pair<std::string_view, Material> kMaterials[] = {
    {"metal", Material::Metal}, {"rubber", Material::Rubber}, {"glass", Material::Glass},
    {"floor", Material::Floor}, {"paint", Material::Paint},   {"belt", Material::Belt},
};

FigurePose poseOf(const Node& node, double time) {
  FigurePose pose;
  pose.time = time;
  if (const Animator* a = node.getComponentInParent<Animator>()) {
    // A hired worker's "carry" is on whenever it walks, loaded or not, and off while it waits.
    const bool carryWalk = a->getBool("walkcarry") || a->getBool("carry");
    pose.running = a->getBool("run");
    pose.walking = pose.running || carryWalk || a->getBool("walk");
    pose.carrying = carryWalk;
  }
  return pose;
}

// The node's surface that draws in place of its Renderer while that shows `material`: enabled
// and laid out (a surface lays itself out at its start, so a car is drawn plain until then).
PaintSurface* paintedSurface(const Node& node) {
  PaintSurface* s = node.getComponent<PaintSurface>();
  if (!s || !s->enabled() || s->indices().empty()) return nullptr;
  const glm::ivec2 size = s->size();
  if (size.x <= 0 || size.y <= 0 || s->rgba().size() != std::size_t(size.x) * size.y * 4)
    return nullptr;
  return s;
}

void addRenderer(DrawList& list, const Renderer& r, PaintSurface* painted, double time) {
  const glm::mat4 model = worldMatrix(r.node());
  if (painted && r.material == painted->material) {
    list.surfaces.push_back({painted, {model, glm::vec3(1.0f), float(Material::Paint)}});
    return;
  }
  if (r.mesh == "character") {
    addFigure(list, model, r.color, poseOf(r.node(), time));
    return;
  }
  const MeshKind kind = meshKind(r.mesh);
  list.meshes[std::size_t(kind)].push_back({model, r.color, float(materialOf(r.material))});
}

}  // namespace

Material materialOf(std::string_view name) {
  for (const auto& [n, m] : kMaterials)
    if (n == name) return m;
  return Material::Plain;
}

std::size_t DrawList::instanceCount() const {
  std::size_t n = 0;
  for (const auto& group : meshes)
    n += group.size();
  return n;
}

glm::mat4 worldMatrix(const Node& node) {
  return glm::scale(
      glm::translate(glm::mat4(1.0f), node.position()) * glm::mat4_cast(node.rotation()),
      node.lossyScale());
}

DrawList collectDraws(const Scene& scene) {
  DrawList list;
  const double now = scene.clock().time();
  scene.forEachNode([&](const Node& node) {
    if (!node.activeInHierarchy()) return false;  // nothing under a hidden node shows
    PaintSurface* painted = paintedSurface(node);
    for (const auto& c : node.components()) {
      if (!c->enabled()) continue;
      if (const auto* r = c->as<Renderer>())
        addRenderer(list, *r, painted, now);
      else if (const auto* fx = c->as<ParticleEffect>())
        addEffect(list, *fx);
      else if (const auto* trail = c->as<TrailEmitter>())
        addTrail(list, *trail, now);
    }
    return true;
  });
  return list;
}

}  // namespace gy::render
