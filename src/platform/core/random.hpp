#pragma once
// Uniform random numbers from one seeded generator (SplitMix64), the same on every platform.

#include <cstdint>

namespace gy {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9e3779b97f4a7c15ull) : state_(seed) {}
  void seed(std::uint64_t seed) { state_ = seed; }
  // A uniform integer in [lo, hi); lo when the range is empty. Bounds the wrong way round are
  // swapped: range(4, 1) is range(1, 4).
  int range(int lo, int hi);
  // A uniform float in [lo, hi], both ends included; bounds the wrong way round are swapped.
  float range(float lo, float hi);
  std::uint64_t next();

 private:
  std::uint64_t state_;
};

}  // namespace gy
