#pragma once
// What a renderer draws for a node: a mesh by name with a material and a colour. Switching the
// component off (setEnabled(false)) hides the mesh; the node and its children stay.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Renderer : public Component {
  GY_COMPONENT(Renderer, Component)

 public:
  std::string mesh = "box";  // "box", "capsule", "cylinder" or a model of the game's assets
  std::string material;      // the material's name; empty for plain colour
  glm::vec3 color{1.0f};     // RGB, 0..1
};

// A character's mesh, deformed by its skeleton. The game tells these apart from plain renderers
// (it hides the skinned meshes of a character who gets into a vehicle).
class SkinnedRenderer : public Renderer {
  GY_COMPONENT(SkinnedRenderer, Renderer)
};

}  // namespace gy
