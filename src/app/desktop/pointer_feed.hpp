#pragma once
// Mouse and touch events of the window as the game's one pointer: the left mouse button, or the
// first finger down while no other press is held (later fingers are ignored until it lifts).
// Window points become game screen positions through the letterboxed viewport.

#include <SDL_events.h>

#include "platform/input/input.hpp"
#include "platform/input/pointer_gate.hpp"
#include "render/viewport.hpp"

namespace gy {

class PointerFeed {
 public:
  // `drawable` in pixels and `window` in points: the window's sizes as the event arrives.
  void handle(const SDL_Event& e, Input& input, const render::Viewport& vp, glm::ivec2 drawable,
              glm::ivec2 window);
  // A window that loses the mouse or its focus mid-press lets go where the pointer was.
  void release(Input& input) { gate_.release(input); }
  bool held() const { return gate_.held(); }

 private:
  PointerGate gate_;
};

}  // namespace gy
