#pragma once
// The GPU copies of the painted surfaces: for each PaintSurface the world draws, its unwrapped
// mesh in a vertex buffer and its skin in an RGBA8 texture (linear filtering: the kit leaves
// gutters round its patches). Each frame only the rectangle the surface hands over as changed is
// uploaded; a surface seen for the first time, laid out again or resized gets its mesh and its
// whole texture anew. Copies are kept for the surfaces drawn frame after frame: one not drawn in
// a frame (its node gone or hidden, its car finished) has its copy released, so none pile up as
// cars come and go, and no handle is held that could outlive its scene.
//
// Each copy keeps the surface's paint version it holds and uploads what changed since
// (PaintSurface::changedSince); the surface itself is only read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/paintkit/paint_surface.hpp"
#include "render/draw_list.hpp"
#include "render/gl.hpp"

namespace gy::render {

// The layout of Instance (draw_list.hpp) at locations 3..7, one record an instance, from the bound
// GL_ARRAY_BUFFER: the world's meshes and the painted surfaces share it.
void instanceAttributes();

// Sends `rect` of an RGBA8 picture of `size` (rows from the top) into the same texels of
// `texture`, read in place out of the whole rows; the rectangle is clipped to the picture. Returns
// the number of texels sent.
int uploadTexels(const Texture& texture, glm::ivec2 size, const std::uint8_t* rgba, TexelRect rect);

class PaintTextures {
 public:
  PaintTextures();
  ~PaintTextures();
  PaintTextures(const PaintTextures&) = delete;
  PaintTextures& operator=(const PaintTextures&) = delete;

  // Brings the copies of this frame's surfaces up to date and releases the others; adds the
  // texels sent to `stats`.
  void update(const std::vector<SurfaceDraw>& surfaces, FrameStats& stats);
  // One draw call per surface of the last update, with the program in use; each surface's
  // texture bound to texture unit 0 when `textured`.
  void draw(bool textured, FrameStats& stats) const;

  // How many surfaces it keeps copies of.
  std::size_t size() const;

  struct Copy;

 private:
  std::vector<std::unique_ptr<Copy>> copies_;  // those of the last update, in draw order
  std::vector<std::unique_ptr<Copy>> drawn_;   // scratch for the next
};

}  // namespace gy::render
