#pragma once
// Draws the 3D world of a scene as its main camera sees it: every active node's enabled Renderer
// (a mesh made from a primitive shape, its colour or material), skinned figures, particle effects
// as billboards while they play, trails while they emit, under one directional light with ambient
// light and shadows. Meshes of one shape are drawn together with instancing, so the whole factory
// takes few draw calls. A car on the paint line is drawn with its painted skin (see
// paint_textures.hpp). It reads the scene and changes nothing in it but the painted surfaces'
// record of what changed since it last uploaded them.
//
// Needs a current GL context (see context.hpp); draws into the bound framebuffer's viewport.

#include <cstddef>
#include <memory>

#include <glm/glm.hpp>

#include "render/gl.hpp"

namespace gy {
class Scene;
class Camera;
}  // namespace gy

namespace gy::render {

class SceneRenderer {
 public:
  SceneRenderer();  // compiles its shaders and builds the primitive meshes
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the world into the current viewport of `viewportSize` pixels (clears colour and depth
  // there first). Without a main camera it draws only the sky.
  void draw(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats);

  // How many painted surfaces it keeps GPU copies of (those it drew in the last frame).
  std::size_t paintedSurfaces() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gy::render
