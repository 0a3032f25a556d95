#pragma once
// One frame of the game on screen: the world and the world canvases over the whole window, the
// screen overlay in the game's portrait column and, when asked, the frame-time and draw-call
// readout (F3).

#include <string>

#include "render/gl.hpp"
#include "render/overlay_renderer.hpp"
#include "render/scene_renderer.hpp"
#include "render/viewport.hpp"

namespace gy::render {

class FrameRenderer {
 public:
  FrameRenderer() = default;

  // Draws `scene` into the bound framebuffer of `drawable` pixels: the world over all of it, the
  // overlay in `viewport`.
  // `readout` (empty for none) is drawn in the game's top-left corner.
  FrameStats draw(const Scene& scene, glm::ivec2 drawable, const Viewport& viewport,
                  const std::string& readout = {});

 private:
  SceneRenderer world_;
  OverlayRenderer overlay_;
};

}  // namespace gy::render
