#include "app/pointer_feed.hpp"

namespace gy {

void PointerFeed::handle(const SDL_Event& e, Input& input, const render::Viewport& vp,
                         glm::ivec2 drawable, glm::ivec2 window) {
  const auto at = [&](float x, float y) { return vp.toScreen({x, y}, drawable); };
  // Touch positions come as 0..1 of the window.
  const auto finger = [&] {
    return at(e.tfinger.x * float(window.x), e.tfinger.y * float(window.y));
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || held()) break;
      held_ = Held::Mouse;
      input.pointerDown(at(float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (held_ == Held::Mouse) input.pointerMove(at(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || held_ != Held::Mouse) break;
      held_ = Held::None;
      input.pointerUp(at(float(e.button.x), float(e.button.y)));
      break;
    case SDL_FINGERDOWN:
      if (held()) break;
      held_ = Held::Finger;
      finger_ = e.tfinger.fingerId;
      input.pointerDown(finger());
      break;
    case SDL_FINGERMOTION:
      if (held_ == Held::Finger && e.tfinger.fingerId == finger_) input.pointerMove(finger());
      break;
    case SDL_FINGERUP:
      if (held_ != Held::Finger || e.tfinger.fingerId != finger_) break;
      held_ = Held::None;
      input.pointerUp(finger());
      break;
    default:
      break;
  }
}

void PointerFeed::release(Input& input) {
  if (held()) input.pointerUp(input.pointerPosition());
  held_ = Held::None;
}

}  // namespace gy
