/*
 * Turns queued pointer events into one touch state per frame, consuming events up to the first
 * press or release and leaving the rest queued.
 */
#include "platform/input/input.hpp"

#include "platform/core/scene.hpp"

namespace gy {

void Input::run(Scene& scene) {
  latch(scene.clock().frameCount());
}

void Input::latch(std::uint64_t frame) {
  // A second call in the same frame keeps the state already latched.
  if (latchedOnce_ && frame == latchedFrame_) return;
  latchedOnce_ = true;
  latchedFrame_ = frame;
  pressed_ = released_ = moved_ = false;

  std::size_t used = 0;
  // A down and an up queued together give Began in this frame and Ended in the next, so a quick
  // tap is not lost.
  while (used < queue_.size()) {
    const Event e = queue_[used++];
    moved_ = moved_ || e.position != position_;
    position_ = e.position;
    // A down while held or an up while not held is only a move; a real transition ends the frame.
    if (e.kind == Event::Down && !held_) {
      held_ = pressed_ = true;
      ++touchId_;
      break;
    }
    if (e.kind == Event::Up && held_) {
      held_ = false;
      released_ = true;
      break;
    }
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

Touch Input::touch(int index) const {
  if (index != 0 || touchCount() == 0) return {};
  TouchPhase phase = TouchPhase::Stationary;
  if (pressed_)
    phase = TouchPhase::Began;
  else if (released_)
    phase = TouchPhase::Ended;
  else if (moved_)
    phase = TouchPhase::Moved;
  return {touchId_, position_, phase};
}

}  // namespace gy
