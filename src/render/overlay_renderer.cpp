#include "render/overlay_renderer.hpp"

// Placeholder until the overlay renderer lands.
namespace gy::render {
std::filesystem::path defaultFontFile() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}
struct OverlayRenderer::Impl {};
OverlayRenderer::OverlayRenderer(const std::filesystem::path&) : impl_(std::make_unique<Impl>()) {}
OverlayRenderer::~OverlayRenderer() = default;
void OverlayRenderer::drawWorld(const Scene&, glm::ivec2, FrameStats&) {}
void OverlayRenderer::drawScreen(const Scene&, glm::ivec2, FrameStats&) {}
void OverlayRenderer::drawReadout(const std::string&, glm::ivec2, FrameStats&) {}
}  // namespace gy::render
