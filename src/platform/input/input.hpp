#pragma once
// The primary pointer for the frame: the mouse or the first finger (a phone has one pointer that
// matters). The window, the scenario runner and tests queue pointer events at any time; each
// frame's input phase applies them, so the state below stays the same for the whole frame.
//
// A frame applies queued events up to and including one press or release; the rest wait for the
// next frames. A tap queued within one frame is therefore a press frame, then a release frame.
// Positions are screen pixels from the bottom-left, y up.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/service.hpp"

namespace gy {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;  // one id per press, counting from 1
  glm::vec2 position{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

class Input : public Service {
 public:
  Input() : Service(FramePhase::Input) {}

  // [SECTION] Feeding events (window, scripts)
  void pointerDown(glm::vec2 position) { queue_.push_back({Event::Down, position}); }
  void pointerMove(glm::vec2 position) { queue_.push_back({Event::Move, position}); }
  void pointerUp(glm::vec2 position) { queue_.push_back({Event::Up, position}); }
  std::size_t queuedEvents() const { return queue_.size(); }

  // [SECTION] The frame's state
  bool pointerPressed() const { return pressed_; }    // went down this frame
  bool pointerHeld() const { return held_; }          // down now (the press frame included)
  bool pointerReleased() const { return released_; }  // went up this frame
  glm::vec2 pointerPosition() const { return position_; }

  // The pointer as a touch: one touch while it is held and in the frame it is released (phase
  // Ended), none otherwise.
  int touchCount() const { return held_ || released_ ? 1 : 0; }
  // Touch 0 (the only one); a default Touch when there is none.
  Touch touch(int index) const;

  // Applies the queued events for frame `frame` (the input phase does, first in the frame); a
  // second call for the same frame does nothing.
  void latch(std::uint64_t frame);
  void run(Scene& scene) override;

 private:
  struct Event {
    enum Kind : std::uint8_t { Down, Move, Up } kind;
    glm::vec2 position;
  };

  std::vector<Event> queue_;
  std::uint64_t latchedFrame_ = 0;
  bool latchedOnce_ = false;

  bool pressed_ = false;
  bool held_ = false;
  bool released_ = false;
  bool moved_ = false;
  glm::vec2 position_{0.0f};
  int touchId_ = 0;
};

}  // namespace gy
