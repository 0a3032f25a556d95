#include "platform/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"

namespace gy {

void Graphic::describe(TypeBuilder<Graphic>& t) {
  t.field("size", &Graphic::size)
      .field("color", &Graphic::color)
      .field("alpha", &Graphic::alpha)
      .field("raycastTarget", &Graphic::raycastTarget);
}

ScreenRect Graphic::screenRect() const {
  const glm::vec3 centre = node().position();
  const glm::vec3 scale = node().lossyScale();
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
  t.field("text", &Text::text).field("fontSize", &Text::fontSize);
}

}  // namespace gy
