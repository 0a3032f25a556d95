#pragma once
// One frame of the game on screen: the bars beside a letterboxed game, the world, the world
// canvases, the screen overlay and, when asked, the frame-time and draw-call readout (F3).

#include <string>

#include "render/gl.hpp"
#include "render/overlay_renderer.hpp"
#include "render/scene_renderer.hpp"
#include "render/viewport.hpp"

namespace gy::render {

class FrameRenderer {
 public:
  FrameRenderer() = default;

  // Draws `scene` into the bound framebuffer of `drawable` pixels, the game in `viewport`.
  // `readout` (empty for none) is drawn in the game's top-left corner.
  FrameStats draw(const Scene& scene, glm::ivec2 drawable, const Viewport& viewport,
                  const std::string& readout = {});

 private:
  SceneRenderer world_;
  OverlayRenderer overlay_;
};

}  // namespace gy::render
