#include "app/autopilot/stick.hpp"

#include <algorithm>
#include <array>
#include <cmath>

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
// Keeping off a square: no leg of the path comes nearer to it than kClearance (the walker's
// radius and some room for its turns); the way round passes its corners kRoundAt out, far enough
// that cutting a corner by kPassPoint still clears it.
constexpr float kClearance = 0.8f;
constexpr float kRoundAt = 2.0f;
// A leg the floor allows: a complete path on the mesh about as long as the straight line.
constexpr float kStraightEnough = 1.15f;

glm::vec3 onFloor(glm::vec2 p) {
  return {p.x, 0.0f, p.y};
}

glm::vec2 turned(glm::vec2 v, float degrees) {
  const float a = glm::radians(degrees);
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// Whether the segment a-b passes through the square (Liang-Barsky clipping).
bool crosses(glm::vec2 a, glm::vec2 b, const Square& square) {
  const glm::vec2 d = b - a;
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = square.min[axis] - a[axis], hi = square.max[axis] - a[axis];
    if (std::abs(d[axis]) < 1e-6f) {
      if (lo > 0.0f || hi < 0.0f) return false;
      continue;
    }
    float t0 = lo / d[axis], t1 = hi / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

float lengthOf(std::span<const glm::vec2> points) {
  float length = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i)
    length += glm::distance(points[i - 1], points[i]);
  return length;
}

bool walkable(NavWorld& nav, glm::vec2 a, glm::vec2 b) {
  const NavPath path = nav.findPath(onFloor(a), onFloor(b));
  if (!path.complete) return false;
  float length = 0.0f;
  for (std::size_t i = 1; i < path.points.size(); ++i)
    length += glm::distance(path.points[i - 1], path.points[i]);
  return length <= glm::distance(a, b) * kStraightEnough + 0.3f;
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

void Route::plan(NavWorld& nav, glm::vec2 at, std::span<const Square> keepOff) {
  points_.clear();
  points_.push_back(at);
  for (glm::vec3 p : nav.findPath(onFloor(at), onFloor(to_)).points)
    points_.push_back({p.x, p.z});
  // A partial or empty path still heads for the destination once its end is reached.
  points_.push_back(to_);
  for (const Square& square : keepOff)
    goRound(nav, square);
  next_ = 0;
  framesSincePlan_ = 0;
  planned_ = true;
  lastAt_ = at;
}

// Each leg that crosses the square is replaced by the shortest way round its corners whose legs
// the floor allows; a leg that starts or ends on the square itself is left as it is.
void Route::goRound(NavWorld& nav, const Square& square) {
  const Square kept = square.grown(kClearance);
  const Square round = square.grown(kRoundAt);
  const std::array<glm::vec2, 4> corners{round.min, glm::vec2(round.max.x, round.min.y), round.max,
                                         glm::vec2(round.min.x, round.max.y)};
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    const glm::vec2 a = points_[i], b = points_[i + 1];
    if (!crosses(a, b, kept) || kept.contains(a) || kept.contains(b)) continue;
    // The ways round: from a corner in sight of a, along the sides one way or the other, to the
    // first corner in sight of b. Shortest first; the first the floor allows is taken.
    std::vector<std::vector<glm::vec2>> ways;
    for (int first = 0; first < 4; ++first) {
      if (crosses(a, corners[first], kept)) continue;
      for (int turn : {1, 3}) {
        std::vector<glm::vec2> way{a};
        for (int k = 0, c = first; k < 3; ++k, c = (c + turn) % 4) {
          way.push_back(corners[c]);
          if (!crosses(corners[c], b, kept)) {
            way.push_back(b);
            ways.push_back(std::move(way));
            break;
          }
        }
      }
    }
    std::sort(ways.begin(), ways.end(),
              [](const auto& x, const auto& y) { return lengthOf(x) < lengthOf(y); });
    for (const std::vector<glm::vec2>& way : ways) {
      bool allowed = true;
      for (std::size_t leg = 1; allowed && leg < way.size(); ++leg)
        allowed = walkable(nav, way[leg - 1], way[leg]);
      if (!allowed) continue;
      points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(i) + 1, way.begin() + 1,
                     way.end() - 1);
      i += way.size() - 2;
      break;
    }
  }
}

bool Route::step(Input& input, Stick& stick, const Sight& sight, NavWorld& nav, glm::vec2 at,
                 float slowWithin, std::span<const Square> keepOff) {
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
  if (!planned_ || ++framesSincePlan_ > kReplanEvery) plan(nav, at, keepOff);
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
