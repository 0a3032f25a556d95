#include "app/desktop/pointer_feed.hpp"

namespace gy {

void PointerFeed::handle(const SDL_Event& e, Input& input, const render::Viewport& vp,
                         glm::ivec2 drawable, glm::ivec2 window) {
  const auto at = [&](float x, float y) { return vp.toScreen({x, y}, drawable); };
  // Touch positions come as 0..1 of the window.
  const auto finger = [&] {
    return at(e.tfinger.x * float(window.x), e.tfinger.y * float(window.y));
  };
  using Source = PointerGate::Source;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        gate_.press(input, Source::Mouse, 0, at(float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      gate_.move(input, Source::Mouse, 0, at(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        gate_.lift(input, Source::Mouse, 0, at(float(e.button.x), float(e.button.y)));
      break;
    case SDL_FINGERDOWN:
      gate_.press(input, Source::Finger, e.tfinger.fingerId, finger());
      break;
    case SDL_FINGERMOTION:
      gate_.move(input, Source::Finger, e.tfinger.fingerId, finger());
      break;
    case SDL_FINGERUP:
      gate_.lift(input, Source::Finger, e.tfinger.fingerId, finger());
      break;
    default:
      break;
  }
}

}  // namespace gy
