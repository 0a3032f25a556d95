#pragma once
// Keeps an overlay element at its edge of a screen of another shape. A screen canvas fits the
// reference screen's width (1080 layout pixels), so a phone taller than 9:16 shows more layout
// pixels above the reference's 1920: without an anchor, what sits near the top of the reference
// (the money counter, the banner) would stand that much below the top of the phone's screen.
//
// On a direct child of a screen canvas, the canvas moves the node up by the extra height each
// time it fits the screen: all of it for "top", half for "middle" (the panels, the hints), none
// for "bottom" (the default). On a screen shorter than the reference, the extra is negative and
// moves it down. The node's layout y in the scene is its place on the reference screen.

#include <optional>
#include <string>

#include "platform/core/component.hpp"

namespace gy {

class ScreenAnchor : public Component {
  GY_COMPONENT(ScreenAnchor, Component)

 public:
  std::string edge = "bottom";  // "top", "middle" or "bottom"

  // Places the node for a screen `extra` layout pixels taller than the reference.
  void place(float extra);

 private:
  std::optional<float> referenceY_;  // the node's layout y on the reference screen
};

}  // namespace gy
