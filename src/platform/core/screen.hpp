#pragma once
// The real screen (or window) size in pixels, set by the window or the headless runner. Screen
// positions everywhere are pixels with the origin at the bottom-left and y up.

#include <glm/glm.hpp>

#include "platform/core/scene.hpp"
#include "platform/core/service.hpp"

namespace gy {

class Screen : public Service {
 public:
  // The portrait phone the layout is made for.
  static constexpr glm::vec2 kDefaultSize{1080.0f, 1920.0f};

  Screen() = default;
  explicit Screen(glm::vec2 size) { setSize(size); }

  glm::vec2 size() const { return size_; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  float aspect() const { return size_.x / size_.y; }
  // A size below one pixel (a minimised window) is kept at one pixel, so aspects stay finite.
  void setSize(glm::vec2 size) { size_ = glm::max(size, glm::vec2(1.0f)); }

  // The scene's screen size, or the default when the scene has no Screen.
  static glm::vec2 sizeOf(const Scene& scene) {
    const Screen* s = scene.findService<Screen>();
    return s ? s->size() : kDefaultSize;
  }

 private:
  glm::vec2 size_ = kDefaultSize;
};

}  // namespace gy
