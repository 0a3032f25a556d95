#include <cstdio>
#include <utility>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"

namespace gy {

void Clock::beginFrame(float frameTime) {
  if (frameTime < 0.0f) frameTime = 0.0f;
  if (frameTime > kMaxFrameTime) frameTime = kMaxFrameTime;
  frameTime_ = frameTime;
  time_ += frameTime;
  accumulator_ += frameTime;
  ++frame_;
}

bool Clock::takePhysicsStep() {
  // The tolerance keeps 1/60 s frames from drifting a step late through rounding.
  if (accumulator_ + 1e-7 < kPhysicsStep) return false;
  accumulator_ -= kPhysicsStep;
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  return true;
}

void Log::write(std::string line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
}

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int Random::range(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // The modulo bias over a 64-bit source is below 2^-32 for any int span.
  return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

float Random::range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // 24 random bits: every float step of [0, 1] below 1 is reachable, and 1 itself.
  const float t = static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
  return lo + (hi - lo) * t;
}

}  // namespace gy
