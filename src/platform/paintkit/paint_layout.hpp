#pragma once
// The layout behind a PaintSurface, built once per mesh and density: the unwrapped mesh, the
// texture's size, the position map (the surface point each texel stands for) and a uniform grid
// over those points so that a stamp visits only the texels near it.
//
// The build reads as steps (layOut in paint_layout.cpp):
//   1. sort the triangles: paintable (all three vertex weights above 0.5) or fixed
//   2. group the paintable ones into planar patches (the two triangles of a quad share one)
//   3. give every patch a frame in its plane and a texel count at the density
//   4. pack the patches (with a gutter round each) and the fixed colours' swatches in shelves;
//      a texture over kMaxPaintTexels is packed again at a lower density
//   5. write the unwrapped vertices with their texture coordinates
//   6. bake the position map: every texel of a patch, gutter included, gets its surface point;
//      those inside the patch on faces open to the outside are counted
//   7. sort the texels into the grid

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh/meshes.hpp"
#include "platform/paintkit/paint_surface.hpp"

namespace gy {

// The budget of one surface's texture, in texels (RGBA8: 4 MB, and a texture side any phone draws):
// a car of the factory takes a small share of it. A layout that would exceed it is made at a lower
// density that keeps within it.
inline constexpr int kMaxPaintTexels = 1024 * 1024;

struct PaintLayout {
  glm::ivec2 size{0};
  float texelsPerUnit = 0.0f;  // the density laid out at: the asked one, or lower over budget
  std::vector<PaintVertex> vertices;
  std::vector<std::uint32_t> indices;

  // The position map, one entry per surface texel, sorted by grid cell.
  std::vector<glm::vec3> points;      // in the mesh's own space
  std::vector<std::uint32_t> texels;  // y * size.x + x
  std::vector<std::uint8_t> counted;  // 1 for a texel the channel counter counts
  int countedTexels = 0;

  // The fixed parts' colours: a swatch of texels each, never painted.
  struct Swatch {
    glm::ivec2 at;  // top-left texel
    glm::u8vec3 rgb;
  };
  std::vector<Swatch> swatches;
  static constexpr int kSwatchSide = 3;

  // The grid: cell (x, y, z) holds the texels cellStart[c] .. cellStart[c + 1] - 1.
  glm::vec3 gridMin{0.0f};
  float cellSize = 1.0f;
  glm::ivec3 cells{0};
  std::vector<std::uint32_t> cellStart;
  int cellIndex(glm::ivec3 c) const { return (c.z * cells.y + c.y) * cells.x + c.x; }
  // Clamped before the conversion: a point far off (a stamp on a node scaled to nothing) stays
  // within an int.
  glm::ivec3 cellOf(glm::vec3 p) const {
    const glm::vec3 c = glm::floor((p - gridMin) / cellSize);
    return glm::ivec3(glm::clamp(c, glm::vec3(0.0f), glm::vec3(cells - 1)));
  }
};

// Lays `mesh` out at `texelsPerUnit` texels per unit of surface as the mesh stands at `scale`
// (its node's), so a stretched node keeps the density; the points stay in the mesh's own units.
PaintLayout layOut(const MeshData& mesh, float texelsPerUnit, glm::vec3 scale = glm::vec3(1.0f));

}  // namespace gy
