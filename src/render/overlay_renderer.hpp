#pragma once
// Draws the UI of a scene: world canvases in 3D facing the camera (the boarding ring, the
// station bars, zone labels), then the screen canvases over everything (the joystick, the
// counter, the banner, the panels and their buttons). Images are tinted quads, rounded panels or
// sprites by name, with horizontal, vertical and radial fills; text is drawn from a TrueType font
// (stb_truetype). It reads the scene and never changes it.
//
// Needs a current GL context (see context.hpp); draws into the bound framebuffer's viewport.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "render/gl.hpp"

namespace gy {
class Scene;
}  // namespace gy

namespace gy::render {

// The font the game's labels are drawn with (DejaVu Sans Bold, from fonts-dejavu-core).
std::filesystem::path defaultFontFile();

class OverlayRenderer {
 public:
  // Throws std::runtime_error naming the file when the font cannot be read.
  explicit OverlayRenderer(const std::filesystem::path& fontFile = defaultFontFile());
  ~OverlayRenderer();
  OverlayRenderer(const OverlayRenderer&) = delete;
  OverlayRenderer& operator=(const OverlayRenderer&) = delete;

  // World canvases, depth-tested against the world just drawn, facing the main camera.
  void drawWorld(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats);
  // Screen canvases, in the order the Overlay lists them, later elements on top.
  void drawScreen(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats);
  // A few lines of plain text (the F3 readout) in the top-left corner, over everything.
  void drawReadout(const std::string& text, glm::ivec2 viewportSize, FrameStats& stats);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gy::render
