#pragma once
// A screen element for the overlay's tests: a node under `parent` at a layout position, with a
// graphic of the given size.

#include <glm/glm.hpp>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/graphic.hpp"

namespace gy::test {

template <class G = Image>
G& addElement(Scene& scene, Node& parent, const char* name, glm::vec2 layoutPos, glm::vec2 size) {
  Node& n = scene.createNode(name, &parent);
  n.setLocalPosition({layoutPos, 0.0f});
  G& g = n.addComponent<G>();
  g.size = {size, 0.0f};
  return g;
}

}  // namespace gy::test
