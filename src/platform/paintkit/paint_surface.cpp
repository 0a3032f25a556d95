#include "platform/paintkit/paint_surface.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/mesh/meshes.hpp"
#include "platform/paintkit/paint_layout.hpp"

namespace gy {

void PaintSurface::describe(TypeBuilder<PaintSurface>& t) {
  t.field("texelsPerUnit", &PaintSurface::texelsPerUnit)
      .field("baseCoat", &PaintSurface::baseCoat)
      .field("material", &PaintSurface::material)
      .op("reset", &PaintSurface::reset);
}

// The bytes are subtracted as ints, so a difference may go negative without wrapping. 115, 63, 63
// counts as red; 115, 64, 63 does not, since 51 is not above 51.
bool PaintSurface::countsRed(const std::uint8_t* rgb) {
  // 0.45 and 0.2 of 255 are 114.75 and 51.
  return rgb[0] > 114 && rgb[0] - rgb[1] > 51 && rgb[0] - rgb[2] > 51;
}

void PaintSurface::start() {
  const Renderer* look = node().getComponent<Renderer>();
  if (!look) {
    scene().log().write("PaintSurface on " + node().path() + ": no Renderer, nothing to paint");
    return;
  }
  layout_ = std::make_shared<const PaintLayout>(
      layOut(buildMesh(meshKind(look->mesh)), texelsPerUnit, node().lossyScale()));
  size_ = layout_->size;
  vertices_ = layout_->vertices;
  indices_ = layout_->indices;
  paintable_ = layout_->countedTexels;
  // Texels that neither a patch nor a swatch covers keep this zero, alpha included.
  rgba_.assign(std::size_t(size_.x) * std::size_t(size_.y) * 4, 0);
  for (const PaintLayout::Swatch& s : layout_->swatches)
    for (int y = 0; y < PaintLayout::kSwatchSide; ++y)
      for (int x = 0; x < PaintLayout::kSwatchSide; ++x) {
        std::uint8_t* texel =
            &rgba_[(std::size_t(s.at.y + y) * std::size_t(size_.x) + std::size_t(s.at.x + x)) * 4];
        texel[0] = s.rgb.r;
        texel[1] = s.rgb.g;
        texel[2] = s.rgb.b;
        texel[3] = 255;
      }
  ++layoutVersion_;
  // Comes last: it needs the layout and the sized texture, and marks the whole texture dirty,
  // swatches included. It writes only the layout's surface texels, so the swatches keep their
  // colours.
  reset();
}

void PaintSurface::reset() {
  if (!layout_) return;
  const glm::u8vec3 coat(glm::round(glm::clamp(baseCoat, 0.0f, 1.0f) * 255.0f));
  for (std::uint32_t t : layout_->texels) {
    std::uint8_t* texel = &rgba_[std::size_t(t) * 4];
    texel[0] = coat.r;
    texel[1] = coat.g;
    texel[2] = coat.b;
    texel[3] = 255;
  }
  const std::uint8_t bytes[3] = {coat.r, coat.g, coat.b};
  red_ = countsRed(bytes) ? paintable_ : 0;
  recordChange({0, 0, size_.x, size_.y});
}

void PaintSurface::stamp(glm::vec3 centre, float radius, glm::vec3 colour, float strength,
                         float softness) {
  if (!layout_ || !(radius > 0.0f)) return;
  const PaintLayout& map = *layout_;
  // Distances are measured in the world: the node's scale stretches the mesh's own units.
  const Node& n = node();
  const glm::vec3 local = n.inverseTransformPoint(centre);
  const glm::vec3 scale = glm::max(glm::abs(n.lossyScale()), glm::vec3(1e-6f));
  const glm::vec3 reach = radius / scale;
  const glm::ivec3 lo = map.cellOf(local - reach), hi = map.cellOf(local + reach);
  const glm::vec3 gridMax = map.gridMin + glm::vec3(map.cells) * map.cellSize;
  if (glm::any(glm::lessThan(local + reach, map.gridMin)) ||
      glm::any(glm::greaterThan(local - reach, gridMax)))
    return;

  const float inner = (1.0f - glm::clamp(softness, 0.0f, 1.0f)) * radius;
  const float amount = glm::clamp(strength, 0.0f, 1.0f);
  const glm::vec3 target = glm::clamp(colour, 0.0f, 1.0f) * 255.0f;
  glm::ivec2 changedMin(size_), changedMax(-1);
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) {
        const int cell = map.cellIndex({x, y, z});
        for (std::uint32_t k = map.cellStart[std::size_t(cell)];
             k < map.cellStart[std::size_t(cell) + 1]; ++k) {
          const float d = glm::length((map.points[k] - local) * scale);
          if (d >= radius) continue;
          float w = amount;
          if (d > inner) {
            const float f = (d - inner) / (radius - inner);
            w *= 1.0f - f * f * (3.0f - 2.0f * f);
          }
          std::uint8_t* texel = &rgba_[std::size_t(map.texels[k]) * 4];
          const glm::vec3 was(texel[0], texel[1], texel[2]);
          const glm::u8vec3 now(glm::round(was + (target - was) * w));
          if (now == glm::u8vec3(was)) continue;
          const bool wasRed = countsRed(texel);
          texel[0] = now.r;
          texel[1] = now.g;
          texel[2] = now.b;
          if (map.counted[k]) red_ += int(countsRed(texel)) - int(wasRed);
          const glm::ivec2 xy(int(map.texels[k] % std::uint32_t(size_.x)),
                              int(map.texels[k] / std::uint32_t(size_.x)));
          changedMin = glm::min(changedMin, xy);
          changedMax = glm::max(changedMax, xy);
        }
      }
  if (changedMax.x >= 0)
    recordChange({changedMin.x, changedMin.y, changedMax.x - changedMin.x + 1,
                  changedMax.y - changedMin.y + 1});
}

namespace {
constexpr std::size_t kChangesKept = 32;

TexelRect unite(TexelRect a, TexelRect b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void PaintSurface::recordChange(TexelRect rect) {
  if (rect.empty()) return;
  changes_.push_back({++paintVersion_, rect});
  if (changes_.size() > kChangesKept) {
    changes_[1].rect = unite(changes_[0].rect, changes_[1].rect);
    changes_.erase(changes_.begin());
  }
}

std::optional<TexelRect> PaintSurface::changedSince(std::uint64_t version) const {
  std::optional<TexelRect> changed;
  for (auto it = changes_.rbegin(); it != changes_.rend() && it->version > version; ++it)
    changed = changed ? unite(*changed, it->rect) : it->rect;
  return changed;
}

}  // namespace gy
