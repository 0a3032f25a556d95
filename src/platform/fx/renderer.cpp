#include "platform/fx/renderer.hpp"

namespace gy {

const TypeInfo& Renderer::staticType() {
  static const TypeInfo info = TypeBuilder<Renderer>("Renderer")
                                   .base<Component>()
                                   .field("mesh", &Renderer::mesh)
                                   .field("material", &Renderer::material)
                                   .field("color", &Renderer::color);
  return info;
}

const TypeInfo& SkinnedRenderer::staticType() {
  static const TypeInfo info = TypeBuilder<SkinnedRenderer>("SkinnedRenderer").base<Renderer>();
  return info;
}

}  // namespace gy
