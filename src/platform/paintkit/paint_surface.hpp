#pragma once
// A paintable surface on a node's mesh: the car's skin as a texture on the CPU. At start the
// surface lays the mesh out (the mesh its node's Renderer names): every triangle of the paintable
// parts (the parts that take the renderer's colour) gets its own patch of texels at an even
// density (a planar quad's two triangles share one), so every texel of a patch stands for one
// point of the car's surface, and a position map of those points is baked once. The base coat
// covers every paintable texel; a stamp paints every texel whose surface point lies within a
// radius of a point in 3D (so paint crosses the edges between faces without a seam and never
// stretches), with a soft edge. The texels of the fixed parts (glass, lamps, trims) keep their
// own colour and are never painted or counted.
//
// A renderer draws the node with the surface's texture while the node's Renderer shows the
// surface's `material`; the unwrapped mesh carries the texture coordinates. The texture's
// `paintVersion()` rises with every change, as a node's transform version does: a renderer keeps
// the version it uploaded and asks `changedSince` it for the rectangle to upload, so any number
// of readers can each take only what they have not seen.
// Drawing it: colour = paint.rgb * mix(1, texel.rgb, paint.w), the texel standing in for the
// renderer's colour. Every patch has a gutter of one texel holding its edge's colour, so linear
// filtering (no mipmaps) shows no seams. The fixed parts keep their paint (weight 0) and their
// texture coordinates point at the middle of a 3 x 3 swatch of their own rgb, so a shader that
// takes the texel as the colour of every vertex draws them right as well.
//
// Which texels count: those inside the paintable patches on faces open to the outside. A face
// buried in another part (the body's top under the cabin) or in a crevice (the strip under a
// pane of glass, the slit under the cabin) is laid out and painted but not counted: no spray
// can reach it, and the coverage would otherwise never get there.
//
// Red: r > 0.45, r > g + 0.2 and r > b + 0.2 (0..1), on the texel's 8-bit colour.
//
// The counts of a channel counter (ChannelCounter) on the same node are kept up to date as paint
// lands: every paintable texel, and those that count as red.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

struct PaintLayout;

// A rectangle of texels: x, y from the top-left corner of the texture, width and height.
struct TexelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const TexelRect&) const = default;
};

// A vertex of the unwrapped mesh: as the mesh's own vertex, with its place in the texture
// (0..1, from the top-left).
struct PaintVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 paint;  // as the mesh's vertex: rgb and the weight of the renderer's colour
  glm::vec2 uv;
};

class PaintSurface : public Component {
  GY_COMPONENT(PaintSurface, Component)

 public:
  float texelsPerUnit = 24.0f;             // the layout's density, texels per unit of surface
  glm::vec3 baseCoat{0.82f, 0.12f, 0.1f};  // the colour of a fresh surface
  std::string material = "sprayable";      // the Renderer material that shows the texture

  // Lays the mesh out, at the density as the node is scaled then.
  void start() override;

  // A fresh base coat over every paintable texel; the whole texture is dirty.
  void reset();
  // Paints the texels whose surface point lies within `radius` of `centre` (world units and
  // position) with `colour`: fully inside the inner part of the radius, fading to nothing at its
  // edge (`softness` is the fading share of the radius, 0..1). `strength` (0..1) is how much of
  // the colour one stamp lays on.
  void stamp(glm::vec3 centre, float radius, glm::vec3 colour, float strength = 1.0f,
             float softness = 0.5f);

  // The texture: RGBA8, rows from the top, `size().x` texels a row.
  glm::ivec2 size() const { return size_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // Rises with every change of the texture: a layout, a reset, a stamp that paints.
  std::uint64_t paintVersion() const { return paintVersion_; }
  // The rectangle that holds every change after `version` (an earlier paintVersion(); the whole
  // texture after a layout or a reset), or none when nothing has changed since.
  std::optional<TexelRect> changedSince(std::uint64_t version) const;
  // The mesh with its layout, in the node's own space; the same until the next layout.
  const std::vector<PaintVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  // Rises each time the surface is laid out again (a renderer then rebuilds what it keeps).
  int layoutVersion() const { return layoutVersion_; }

  // The counts a channel counter reads: paintable texels, and those counted red (red clearly
  // above green and blue).
  int paintableTexels() const { return paintable_; }
  int redTexels() const { return red_; }

 private:
  glm::ivec2 size_{0};
  std::vector<std::uint8_t> rgba_;
  std::vector<PaintVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  // The rectangles of the latest changes, oldest first, each with the version it brought; the
  // oldest is merged into the next when there are too many, so it covers every earlier one.
  struct Change {
    std::uint64_t version;
    TexelRect rect;
  };
  std::vector<Change> changes_;
  std::uint64_t paintVersion_ = 0;
  int layoutVersion_ = 0;
  int paintable_ = 0;
  int red_ = 0;
  // The position map and its lookup grid (paint_layout.hpp); shared by copies, never changed.
  std::shared_ptr<const PaintLayout> layout_;

  // Red as the counter counts it, on an 8-bit colour.
  static bool countsRed(const std::uint8_t* rgb);
  void recordChange(TexelRect rect);
};

}  // namespace gy
