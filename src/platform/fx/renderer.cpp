/*
 * Declares a mesh renderer's reflected fields; the skinned kind adds none of its own.
 */
#include "platform/fx/renderer.hpp"

namespace gy {

void Renderer::describe(TypeBuilder<Renderer>& t) {
  t.field("mesh", &Renderer::mesh)
      .field("material", &Renderer::material)
      .field("color", &Renderer::color);
}

void SkinnedRenderer::describe(TypeBuilder<SkinnedRenderer>& /*t*/) {}

}  // namespace gy
