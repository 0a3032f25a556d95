#pragma once
// A node that drives itself along a route of waypoint nodes, on the factory floor: the hired tow
// truck touring the parking row.
//
// Each frame while playing (and not waiting), in the update phase:
//   1. The node turns towards the heading of its travel (a yaw-only look rotation) by a slerp of
//      factor `turning` x frame time, clamped to 1; `turning` 0 never turns it.
//   2. It moves towards the target waypoint's world x, z by at most `speed` x frame time, keeping
//      its own height.
//   3. Within that step of the waypoint it lands exactly on the waypoint's x, z and arrives: the
//      stop at that waypoint runs (below), and the next waypoint becomes the target. After the
//      last waypoint `laps` counts one, and the route starts over at waypoint 0 with `loop` on;
//      with `loop` off the follower stops playing there (play() then drives the route again from
//      waypoint 0).
// One frame never passes more than one waypoint: the rest of an arriving frame's step is not
// carried on. A waypoint whose node has been destroyed is skipped; a route with no waypoints (or
// none left) does nothing. A hidden node is not updated, so the follower stands where it was and
// resumes there, its wait included, when it is shown again.
//
// The node is moved by setting its world pose: give it a kinematic RigidBody to push dynamic
// bodies out of its way (a dynamic body on it would be teleported each frame, and pushed about
// in between unless its position is frozen).
//
// [SECTION] Stops, as written in a scene file
//
//   { "type": "RouteFollower", "waypoints": [ { "node": "row/p0" }, { "node": "row/p1" }, ... ],
//     "stops": [ { "at": 0, "set": { "hire": true } },
//                { "at": 3, "set": { "sell": true }, "wait": 4.0 },
//                { "at": 4, "call": [ "moneycheck1" ], "wait": 1.5 } ] }
//
// On arrival at waypoint "at" (an index into "waypoints"; one stop per waypoint), in this order:
// each "set" flag is given its value on every component of the follower's own node that has a
// bool field of that name; each "call" operation or routine is called by name on every component
// of the node that has one; then the follower stands "wait" seconds of game time (0 by default)
// before it heads on. Checked once the scene has loaded: "at" lies within the waypoints, every
// "set" name is a bool field and every "call" name an operation of some component on the node,
// the wait is not negative, and no key is misspelt.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace gy {

// One entry of `stops`, read.
struct RouteStop {
  int at = 0;
  std::vector<std::pair<std::string, bool>> set;  // bool fields by name, in the file's order
  std::vector<std::string> call;
  float wait = 0.0f;  // seconds
};

class RouteFollower : public Component {
  GY_COMPONENT(RouteFollower, Component)

 public:
  std::vector<NodeRef> waypoints;  // the route, in order (scene)
  float speed = 5.0f;              // units per second along the floor
  float turning = 6.0f;            // heading slerp factor per second (0: the node never turns)
  bool loop = true;                // after the last waypoint head for the first again
  bool playOnStart = true;         // starts driving when the component starts
  JsonText stops;                  // what happens at waypoints (above)

  void play();   // drive (again) from where it is, towards the current target
  void pause();  // stand still; play() continues
  bool playing() const { return playing_; }
  int target() const { return target_; }     // index of the waypoint driven to (or waited at)
  bool waiting() const { return waiting_; }  // standing at a stop's wait
  int laps() const { return laps_; }         // times the route's last waypoint was reached

  void start() override;
  void update() override;

 private:
  std::optional<std::string> checkStops() const;
  // The target's node, heading on past it if it has been destroyed; nullptr when none is left
  // or the route has ended.
  Node* liveTarget();
  void drive(const Node& to, float dt);
  void arrive();
  // The next waypoint whose node is alive becomes the target; false when a route without loop
  // has ended.
  bool headOn();
  // The stop at waypoint `at`, from `stops` as it reads now.
  const RouteStop* stopAt(int at);
  void runStop(const RouteStop& stop);

  int target_ = 0;
  int laps_ = 0;
  bool playing_ = false;
  bool waiting_ = false;
  bool ended_ = false;  // a route without loop has reached its last waypoint
  float waitLeft_ = 0.0f;
  // `stops` read, and the text it was read from (none: no stops): a script may write the field
  // at any time.
  std::vector<RouteStop> read_;
  std::string readFrom_;
};

}  // namespace gy
