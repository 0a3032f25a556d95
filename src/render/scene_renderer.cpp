#include "render/scene_renderer.hpp"

// Placeholder until the world renderer lands: clears to the sky.
namespace gy::render {
struct SceneRenderer::Impl {};
SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;
void SceneRenderer::draw(const Scene&, glm::ivec2, FrameStats&) {
  glClearColor(0.6f, 0.75f, 0.9f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
}  // namespace gy::render
