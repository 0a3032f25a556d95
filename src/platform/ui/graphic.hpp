#pragma once
// The drawable elements of the screen overlay. An overlay node's position relative to its screen
// canvas, times the canvas's scale, is its screen position in pixels (x, y from the bottom-left;
// z is ignored): the Canvas at the top of the overlay scales layout pixels to screen pixels (see
// canvas.hpp). Elements under a world canvas sit in the world instead.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

// A screen rectangle in pixels, edges included.
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// What Image and Text share: a rectangle centred on the node, a colour, and whether the pointer
// can hit it (see Overlay::isOverElement).
class Graphic : public Component {
  GY_ABSTRACT_COMPONENT(Graphic, Component)

 public:
  glm::vec3 size{100.0f, 100.0f, 0.0f};  // width, height in layout pixels; z unused
  glm::vec3 color{1.0f};                 // RGB, 0..1
  float alpha = 1.0f;
  bool raycastTarget;

  // Under a screen canvas: centred on the node's screen position, size × its scale relative to
  // the canvas × the canvas's scale. Elsewhere: by the node's world position and lossy scale.
  ScreenRect screenRect() const;

 protected:
  explicit Graphic(bool hitByPointer) : raycastTarget(hitByPointer) {}
  Graphic(const Graphic&) = default;
};

class Image : public Graphic {
  GY_COMPONENT(Image, Graphic)

 public:
  Image() : Graphic(true) {}

  std::string picture;  // the sprite's name
  // How a fill amount below 1 is drawn: "horizontal" (from the left), "vertical" (from the
  // bottom) or "radial" (clockwise from the top).
  std::string fillMethod = "horizontal";

  // Always within 0..1: the setter clamps, and so does the reflected field "fillAmount".
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

class Text : public Graphic {
  GY_COMPONENT(Text, Graphic)

 public:
  Text() : Graphic(false) { size = {200.0f, 50.0f, 0.0f}; }

  std::string text;
  float fontSize = 36.0f;  // layout pixels
  // The opacity of a dark rounded backing drawn behind the laid-out lines (0: none), so that a
  // hint reads over a light floor as well as a dark one.
  float backing = 0.0f;

  // The backing's colour: white text on it stays above 13:1 at an opacity of 0.85 over white.
  static constexpr glm::vec3 kBackingColor{0.05f, 0.06f, 0.08f};
};

}  // namespace gy
