#pragma once
// An engine facility owned by the scene (physics world, input, overlay, preference store...).
// Each facility declares the one phase of the frame it runs in, and the frame loop calls its run()
// there (see Scene::runFrame, which names every phase in order). A phase holds one facility, so
// nothing depends on the order in which facilities were added.

#include <cstddef>
#include <cstdint>

namespace gy {

class Scene;

enum class FramePhase : std::uint8_t {
  None,        // a facility with no work of its own each frame (the screen, the ads SDK)
  Input,       // the pointer's queued events are latched for the frame
  Overlay,     // the pointer is routed to the overlay: button presses and clicks
  Physics,     // each physics step, after the fixed updates: the world step, then its events
  Navigation,  // the crowd of navigation agents steps
  Animation,   // animation controllers: transitions, sampling, events
  Audio,       // the listener takes the camera's pose; voices that ended or were let go stop
  Commit,      // the preference store commits the frame's writes
};
inline constexpr std::size_t kFramePhaseCount = 8;

class Service {
 public:
  virtual ~Service() = default;
  FramePhase phase() const { return phase_; }
  // The facility's work in its phase: once a frame, or once per physics step for Physics (where
  // the clock's deltaTime() reads as the step time).
  virtual void run(Scene& /*scene*/) {}

 protected:
  explicit Service(FramePhase phase = FramePhase::None) : phase_(phase) {}

 private:
  FramePhase phase_;
};

}  // namespace gy
