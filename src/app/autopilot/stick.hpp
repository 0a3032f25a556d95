#pragma once
// The bot's thumb on the joystick: it presses, drags towards a direction on the floor and lets
// go, through the scene's pointer events only. It also steers along a route planned over the
// navigation mesh, round the squares it is told to keep off, and notices when it makes no headway.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "app/autopilot/sight.hpp"

namespace gy {

class Input;
class NavWorld;

class Stick {
 public:
  // `home` is where the thumb presses (screen pixels), `reach` the drag of full speed.
  Stick(glm::vec2 home, float reach) : home_(home), reach_(reach) {}

  // Holds the stick towards `dir` (on the floor, x and z) at `strength` (0..1) of full speed.
  // A press the game ignored (the joystick did not show, as while the camera shows something
  // off) is let go and tried again a little later.
  void push(Input& input, const Sight& sight, glm::vec2 dir, float strength);
  void release(Input& input);
  bool held() const { return held_; }

 private:
  glm::vec2 home_;
  float reach_;
  bool held_ = false;
  int heldFrames_ = 0;
  int restFrames_ = 0;  // frames to wait before pressing again
};

// Steers a walker or a vehicle to a place along a path over the navigation mesh.
class Route {
 public:
  // Starts a new trip to `to`.
  void set(glm::vec2 to, float arriveWithin);
  // One frame of the trip for the mover at `at`: true once it is there (the stick let go). The
  // path goes round every square of `keepOff` where the floor leaves a way round it.
  bool step(Input& input, Stick& stick, const Sight& sight, NavWorld& nav, glm::vec2 at,
            float slowWithin, std::span<const Square> keepOff = {});
  glm::vec2 destination() const { return to_; }
  // Frames spent without getting closer; the route backs off and plans again after a second.
  int stuckFrames() const { return stuckFrames_; }

 private:
  void plan(NavWorld& nav, glm::vec2 at, std::span<const Square> keepOff);
  void goRound(NavWorld& nav, const Square& square);

  glm::vec2 to_{0.0f};
  float arrive_ = 1.0f;
  std::vector<glm::vec2> points_;
  std::size_t next_ = 0;
  int framesSincePlan_ = 0;
  bool planned_ = false;
  // Headway: the mover's distance to its aim one second ago.
  glm::vec2 lastAt_{0.0f};
  int stuckFrames_ = 0;
  int backOffFrames_ = 0;
  glm::vec2 backOffDir_{0.0f};
};

}  // namespace gy
