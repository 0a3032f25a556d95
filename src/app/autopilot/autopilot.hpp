#pragma once
// A bot that plays the game as a person would: it looks at the scene as a player sees it (where
// things are, which parts stand on which stacks, the labels, the banner, the counter) and plays
// through the pointer only (presses, drags and releases on the joystick, taps on buttons). It
// never writes the game's state. Its choices are deterministic for a seed and a spending
// policy (policy.hpp).
//
//   Autopilot bot(seed);
//   for (;;) { bot.beforeFrame(scene); scene.runFrame(1.0f / 60.0f); }

#include <cstdint>
#include <memory>
#include <string>

#include "app/autopilot/policy.hpp"

namespace gy {

class Scene;

class Autopilot {
 public:
  explicit Autopilot(std::uint64_t seed = 1, Policy policy = Policy::Cheapest);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Looks at the scene and queues this frame's pointer events on its Input.
  void beforeFrame(Scene& scene);
  // What it is doing now, in a few words ("hauling tires", "driving a car to a sell point").
  std::string activity() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gy
