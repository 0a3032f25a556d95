#pragma once
// The paint line. The paint button (through the player hub) starts a job: one of the first three
// paint cars is drawn, rolls along `points` into the booth (the last point) and turns there on
// the spot at 30 degrees a second, and the spray nozzle group `spray` shows; the camera holds its
// painting position meanwhile. When the car's coverage watcher (checkcounter) finds enough of it
// painted, the nozzle goes, the player is paid 1500 once, and the car rolls out along
// `lastpoints`, where it is hidden with the rotation it was drawn with. Its position is not
// reset: its next job starts where this one ended.
//
// A car is drawn only among those that can roll: under a parent that is shown (the paint room is
// open). A car drawn again after an earlier job is primed afresh (its unpainted material, a fresh
// base coat, its mesh collider and watcher on). A job asked for while one runs, or with no car to
// draw, starts nothing; the moves skip while no car is selected.

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class ParticleEffect;

class spraymanager : public Component {
  GY_COMPONENT(spraymanager, Component)

 public:
  std::vector<NodeRef> points;      // the path into the booth; its last point is the booth
  std::vector<NodeRef> cars;        // the paint cars; the first three are drawn from
  std::vector<NodeRef> lastpoints;  // the path out of the booth
  bool roll = false;                // the selected car is moving in
  bool rotateon = false;            // the selected car is turning in the booth
  bool finished = false;            // the selected car is moving out
  NodeRef selected;                 // the car on the line, or none
  int gopoint = 0;                  // the point the car heads for on the current path
  NodeRef spray;                    // the spray nozzle group, shown only while painting
  LevelLoader levelLoader;
  Ref<ParticleEffect> money;               // played when a car is paid
  glm::quat frot{1.0f, 0.0f, 0.0f, 0.0f};  // the car's local rotation when it was drawn

  void update() override;

  // Starts a job, if none runs and a car can be drawn.
  void startroll();
  // Pays 1500 for a painted car.
  void givemoney();
  // A job runs: a car is on the line.
  bool busy() const { return static_cast<bool>(selected); }

 private:
  static void prime(Node& car);
  // One step along `path` at 5 units a second; true when the car stands on its last point.
  bool follow(Node& car, const std::vector<NodeRef>& path);
  void endJob(Node& car);
};

}  // namespace gy
