#pragma once
// The top of a screen overlay. UI nodes are ordinary nodes below the canvas node; the canvas
// scales its node so that layout pixels (the reference screen) become real screen pixels, and the
// canvas node's localScale.x is the overlay's scale. The canvas node itself normally sits at the
// origin, so a UI node's world position is its screen position.
//
// The scale follows the Screen (see platform/core/screen.hpp) whenever the canvas is enabled and
// at the start of every frame:
//   scale = (w / referenceWidth)^(1 - match) * (h / referenceHeight)^match
// so match 0 fits the width (the default), 1 the height, and values between blend the two.
// At the 1080 x 1920 reference the scale is 1. A canvas below another canvas is part of it: it
// keeps its own scale and is walked with the outer one.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Canvas : public Component {
  GY_COMPONENT(Canvas, Component)

 public:
  float referenceWidth = 1080.0f;
  float referenceHeight = 1920.0f;
  float match = 0.0f;

  float scaleFor(glm::vec2 screenSize) const;
  // Sets the node's scale from the scene's Screen (a nested canvas is left alone).
  void fitScreen();
  bool isNested() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace gy
