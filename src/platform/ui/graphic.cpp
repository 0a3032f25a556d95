#include "platform/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"

namespace gy {

const TypeInfo& Graphic::staticType() {
  static const TypeInfo info = TypeBuilder<Graphic>("Graphic")
                                   .base<Component>()
                                   .field("size", &Graphic::size)
                                   .field("color", &Graphic::color)
                                   .field("alpha", &Graphic::alpha)
                                   .field("raycastTarget", &Graphic::raycastTarget);
  return info;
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

const TypeInfo& Image::staticType() {
  static const TypeInfo info = [] {
    TypeInfo t = TypeBuilder<Image>("Image")
                     .base<Graphic>()
                     .field("picture", &Image::picture)
                     .field("fillMethod", &Image::fillMethod)
                     .field("fillAmount", &Image::fillAmount_);
    // A scene file or a script writing the field gets the same clamp as setFillAmount.
    for (FieldInfo& f : t.fields)
      if (f.name == "fillAmount")
        f.set = [plain = f.set](Component& c, const Value& v) {
          auto err = plain(c, v);
          if (!err) {
            auto& image = static_cast<Image&>(c);
            image.setFillAmount(image.fillAmount_);
          }
          return err;
        };
    return t;
  }();
  return info;
}

const TypeInfo& Text::staticType() {
  static const TypeInfo info = TypeBuilder<Text>("Text")
                                   .base<Graphic>()
                                   .field("text", &Text::text)
                                   .field("fontSize", &Text::fontSize);
  return info;
}

}  // namespace gy
