#include "render/frame_renderer.hpp"

namespace gy::render {

FrameStats FrameRenderer::draw(const Scene& scene, glm::ivec2 drawable, const Viewport& viewport,
                               const std::string& readout) {
  FrameStats stats;
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The world fills the whole window. A window wider than the game's portrait column shows more
  // of the factory at its sides: the camera keeps its vertical field of view and its centre, so
  // the column holds exactly the picture the game's screen is (screen points, the spray's ray and
  // the guide's arrow all land where they are drawn).
  world_.draw(scene, drawable, stats);
  overlay_.drawWorld(scene, drawable, stats);

  // The overlay keeps to the column.
  glViewport(viewport.origin.x, viewport.origin.y, viewport.size.x, viewport.size.y);
  glScissor(viewport.origin.x, viewport.origin.y, viewport.size.x, viewport.size.y);
  glEnable(GL_SCISSOR_TEST);
  overlay_.drawScreen(scene, viewport.size, stats);
  if (!readout.empty()) overlay_.drawReadout(readout, viewport.size, stats);
  glDisable(GL_SCISSOR_TEST);
  return stats;
}

}  // namespace gy::render
