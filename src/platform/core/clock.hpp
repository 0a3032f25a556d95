#pragma once
// The game clock. Frame time varies in a window and is a fixed 1/60 s headless; physics runs at a
// fixed 0.02 s, and inside a physics step the frame time reads as the step time.

#include <cstdint>

namespace gy {

class Clock {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  // A frame longer than this is cut short, so a stall does not run hundreds of physics steps.
  static constexpr float kMaxFrameTime = 0.25f;

  float deltaTime() const { return inPhysicsStep_ ? kPhysicsStep : frameTime_; }
  float frameTime() const { return frameTime_; }
  double time() const { return time_; }
  std::uint64_t frameCount() const { return frame_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // The frame loop's side.
  void beginFrame(float frameTime);
  bool takePhysicsStep();
  void setInPhysicsStep(bool on) { inPhysicsStep_ = on; }

 private:
  float frameTime_ = 0.0f;
  double time_ = 0.0;
  double accumulator_ = 0.0;
  std::uint64_t frame_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace gy
