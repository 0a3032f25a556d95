#pragma once
// The game's one pointer out of a mouse and fingers, whichever platform delivers them: the left
// mouse button, or the first finger down while no other press is held (later fingers are ignored
// until it lifts). The window's events come in as screen positions and go to Input.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/input/input.hpp"

namespace gy {

class PointerGate {
 public:
  enum class Source { Mouse, Finger };

  // `id` tells fingers apart (the mouse's is any constant).
  void press(Input& input, Source by, std::int64_t id, glm::vec2 at) {
    if (held()) return;
    held_ = by;
    id_ = id;
    holding_ = true;
    input.pointerDown(at);
  }
  void move(Input& input, Source by, std::int64_t id, glm::vec2 at) const {
    if (holds(by, id)) input.pointerMove(at);
  }
  void lift(Input& input, Source by, std::int64_t id, glm::vec2 at) {
    if (!holds(by, id)) return;
    holding_ = false;
    input.pointerUp(at);
  }
  // A window that loses the mouse or its focus mid-press lets go where the pointer was.
  void release(Input& input) {
    if (held()) input.pointerUp(input.pointerPosition());
    holding_ = false;
  }
  bool held() const { return holding_; }

 private:
  bool holds(Source by, std::int64_t id) const { return holding_ && held_ == by && id_ == id; }

  bool holding_ = false;
  Source held_ = Source::Mouse;
  std::int64_t id_ = 0;
};

}  // namespace gy
