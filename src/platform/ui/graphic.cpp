#include "platform/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/ui/canvas.hpp"

namespace gy {

void Graphic::describe(TypeBuilder<Graphic>& t) {
  t.field("size", &Graphic::size)
      .field("color", &Graphic::color)
      .field("alpha", &Graphic::alpha)
      .field("raycastTarget", &Graphic::raycastTarget);
}

ScreenRect Graphic::screenRect() const {
  glm::vec3 centre = node().position();
  glm::vec3 scale = node().lossyScale();
  if (const Canvas* canvas = Canvas::topOf(node()); canvas && canvas->isScreen()) {
    // The pose relative to the canvas node, then the canvas's own screen scale: the canvas
    // node's place in the world does not move the overlay.
    centre = glm::vec3(0.0f);
    scale = glm::vec3(1.0f);
    for (const Node* n = &node(); n != &canvas->node(); n = n->parent()) {
      centre = n->localPosition() + n->localRotation() * (n->localScale() * centre);
      scale *= n->localScale();
    }
    const glm::vec3 canvasScale = canvas->node().localScale();
    centre *= canvasScale;
    scale *= canvasScale;
  }
  const glm::vec2 half = glm::abs(glm::vec2(size) * glm::vec2(scale)) * 0.5f;
  return {glm::vec2(centre) - half, glm::vec2(centre) + half};
}

namespace {
float clampFill(float amount) {
  return std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}
}  // namespace

void Image::setFillAmount(float amount) {
  fillAmount_ = clampFill(amount);
}

void Image::describe(TypeBuilder<Image>& t) {
  // A scene file or a script writing the fill gets the setter's clamp.
  t.field("picture", &Image::picture)
      .field("fillMethod", &Image::fillMethod)
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("backing", &Text::backing);
}

}  // namespace gy
