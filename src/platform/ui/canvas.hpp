#pragma once
// The top of a group of UI elements, in one of two render modes:
//   "screen"  (the default) a screen overlay. UI nodes are ordinary nodes below the canvas node;
//             the canvas scales its node so that layout pixels (the reference screen) become real
//             screen pixels, and the canvas node's localScale.x is the overlay's scale. Elements
//             lay out and take pointer hits by their pose relative to the canvas node, whatever
//             the canvas node's own world pose: a canvas under the moving player character stays
//             put on the screen.
//   "world"   elements placed in the world (a ring over a truck, a bar over a station): drawn
//             where their nodes are, never hit by the pointer, never scaled to the screen.
//
// The scale follows the Screen (see platform/core/screen.hpp) whenever the canvas is enabled and
// at the start of every frame:
//   scale = (w / referenceWidth)^(1 - match) * (h / referenceHeight)^match
// so match 0 fits the width (the default), 1 the height, and values between blend the two.
// At the 1080 x 1920 reference the scale is 1. A canvas below another canvas is part of it: it
// keeps its own scale and is walked with the outer one.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Canvas : public Component {
  GY_COMPONENT(Canvas, Component)

 public:
  float referenceWidth = 1080.0f;
  float referenceHeight = 1920.0f;
  float match = 0.0f;
  std::string renderMode = "screen";  // "screen" or "world"

  bool isScreen() const { return renderMode != "world"; }
  // The canvas at the top of `node`'s UI: the outermost canvas at or above it, or null.
  static const Canvas* topOf(const Node& node);

  float scaleFor(glm::vec2 screenSize) const;
  // Sets the node's scale from the scene's Screen (a nested canvas is left alone).
  void fitScreen();
  bool isNested() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace gy
