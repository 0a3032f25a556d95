#include "app/autopilot/stick.hpp"

#include <algorithm>

#include "platform/input/input.hpp"
#include "platform/nav/nav_world.hpp"

namespace gy {

namespace {

constexpr int kDragEvery = 3;          // frames between two moves of the thumb
constexpr int kPressSettle = 4;        // frames after a press before the joystick must show
constexpr int kRetryPress = 20;        // frames to wait before pressing again
constexpr int kReplanEvery = 120;      // frames between two plans of the same trip
constexpr int kHeadwayEvery = 60;      // frames between two looks at the headway
constexpr float kMinHeadway = 0.4f;    // units per second below which the mover is stuck
constexpr int kBackOffFrames = 40;     // how long it backs off when stuck
constexpr float kPassPoint = 1.2f;     // a path point this near counts as passed
constexpr float kMinStrength = 0.35f;  // the gentlest push nearing the destination

glm::vec3 onFloor(glm::vec2 p) {
  return {p.x, 0.0f, p.y};
}

glm::vec2 turned(glm::vec2 v, float degrees) {
  const float a = glm::radians(degrees);
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

}  // namespace

void Stick::push(Input& input, const Sight& sight, glm::vec2 dir, float strength) {
  if (!held_) {
    if (restFrames_ > 0) {
      --restFrames_;
      return;
    }
    input.pointerDown(home_);
    held_ = true;
    heldFrames_ = 0;
    return;
  }
  ++heldFrames_;
  if (heldFrames_ > kPressSettle && !sight.joystickShown) {
    release(input);
    restFrames_ = kRetryPress;
    return;
  }
  if (heldFrames_ % kDragEvery != 1) return;
  const float length = glm::length(dir);
  if (length < 1e-6f) return;
  const glm::vec2 d = dir / length;
  const glm::vec2 screen{glm::dot(d, sight.cameraRight), glm::dot(d, sight.cameraForward)};
  input.pointerMove(home_ + screen * reach_ * std::clamp(strength, 0.0f, 1.0f));
}

void Stick::release(Input& input) {
  if (!held_) return;
  input.pointerUp(home_);
  held_ = false;
}

void Route::set(glm::vec2 to, float arriveWithin) {
  to_ = to;
  arrive_ = arriveWithin;
  planned_ = false;
  stuckFrames_ = 0;
  backOffFrames_ = 0;
}

void Route::plan(NavWorld& nav, glm::vec2 at) {
  points_.clear();
  for (glm::vec3 p : nav.findPath(onFloor(at), onFloor(to_)).points)
    points_.push_back({p.x, p.z});
  // A partial or empty path still heads for the destination once its end is reached.
  points_.push_back(to_);
  next_ = 0;
  framesSincePlan_ = 0;
  planned_ = true;
  lastAt_ = at;
}

bool Route::step(Input& input, Stick& stick, const Sight& sight, NavWorld& nav, glm::vec2 at,
                 float slowWithin) {
  const float left = glm::distance(at, to_);
  if (left < arrive_) {
    stick.release(input);
    return true;
  }
  if (backOffFrames_ > 0) {
    --backOffFrames_;
    stick.push(input, sight, backOffDir_, 0.8f);
    if (backOffFrames_ == 0) planned_ = false;
    return false;
  }
  if (!planned_ || ++framesSincePlan_ > kReplanEvery) plan(nav, at);
  while (next_ + 1 < points_.size() && glm::distance(at, points_[next_]) < kPassPoint)
    ++next_;
  const glm::vec2 aim = points_[next_] - at;
  // Headway: a mover that has not got on over a second backs off, a little to one side.
  if (framesSincePlan_ % kHeadwayEvery == kHeadwayEvery - 1) {
    if (stick.held() && glm::distance(at, lastAt_) < kMinHeadway) {
      stuckFrames_ += kHeadwayEvery;
      backOffFrames_ = kBackOffFrames;
      backOffDir_ = turned(-aim, (stuckFrames_ / kHeadwayEvery) % 2 ? 40.0f : -40.0f);
    }
    lastAt_ = at;
  }
  stick.push(input, sight, aim, std::max(kMinStrength, std::min(1.0f, left / slowWithin)));
  return false;
}

}  // namespace gy
