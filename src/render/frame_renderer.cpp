/*
 * Draws one frame in layers: bars over the whole drawable, then the world, the canvases and an
 * optional readout inside the viewport, all adding to one stats record.
 */
#include "render/frame_renderer.hpp"

namespace gy::render {

FrameStats FrameRenderer::draw(const Scene& scene, glm::ivec2 drawable, const Viewport& viewport,
                               const std::string& readout) {
  FrameStats stats;
  // The bars: the whole drawable, before the game's own viewport is cleared over it.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glViewport(viewport.origin.x, viewport.origin.y, viewport.size.x, viewport.size.y);
  // glClear ignores the viewport but obeys the scissor box, so this keeps a later clear off the
  // bars.
  glScissor(viewport.origin.x, viewport.origin.y, viewport.size.x, viewport.size.y);
  glEnable(GL_SCISSOR_TEST);
  world_.draw(scene, viewport.size, stats);
  overlay_.drawWorld(scene, viewport.size, stats);
  overlay_.drawScreen(scene, viewport.size, stats);
  if (!readout.empty()) overlay_.drawReadout(readout, viewport.size, stats);
  glDisable(GL_SCISSOR_TEST);
  return stats;
}

}  // namespace gy::render
