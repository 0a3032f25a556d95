#pragma once
// A wrecked car of the repair shop. It waits hidden in the shop's pool until the repair bays
// controller (carmechs) shows it and sends it into a bay; it drives along the bay's path to the
// bay's stop, shows the icon of one repair item (wrench, battery, engine or nitro, drawn below
// the tools unlocked) and waits. The mechanic touching it with that item repairs it: the bent
// parts straighten, the smoke stops, the happy effect plays, the bay is released and its four
// bills appear. The car then drives on to the end of the path and goes back to the pool, hidden
// and wrecked again.
//
// The need flags are set at each stop and never cleared: a car accepts any item it has asked for
// on any trip, but only while it waits at its stop.
//
// Bay paths: `path` (bay 1, stop at point 4), `path1` (bay 2, 4), `path2` (bay 3, 5), `path3`
// (bay 4, 6). A path needs more points than its stop index; a shorter one is reported in the
// scene's log at start, and the car then stops at its last point.

#include <glm/glm.hpp>
#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class ParticleEffect;

class wreckedcar : public Component {
  GY_COMPONENT(wreckedcar, Component)

 public:
  LevelLoader levelLoader;
  std::vector<NodeRef> path, path1, path2, path3;  // the drive paths of bays 1 to 4
  std::vector<NodeRef> pathselect;                 // the path being driven, or none
  bool go = false;                                 // driving
  int i = 0;                                       // the path point driven to
  int istop = 0;                                   // the stop point on the chosen path
  bool wrench = false, battery = false, engine = false, nitro = false;  // items asked for
  std::vector<NodeRef> fixedparts;  // the bent parts of the body
  std::vector<Ref<ParticleEffect>> smokes;
  Ref<ParticleEffect> happy;    // played at the repair
  std::vector<NodeRef> images;  // request icons: 0 wrench, 1 battery, 2 engine, 3 nitro
  int whichimage = 0;           // the item asked for
  int spaceselect = 0;          // the bay the car was sent to, 1 to 4
  glm::vec3 fpos{0.0f};         // the local position it waits at in the pool
  std::vector<glm::vec3> frot;  // the bent parts' local Euler angles at start

  void start() override;
  void update() override;

  // Sends the car into bay 1, 2, 3 or 4; the controller shows the car's node first.
  void gopath();
  void gopath1();
  void gopath2();
  void gopath3();
  // The mechanic mends the car: only while it waits at its stop.
  void repair();

  // Stopped at its bay's stop with its request shown.
  bool waiting() const { return !go && !pathselect.empty(); }

 private:
  void send(const std::vector<NodeRef>& route, int stop, int bay);
  void ask();
  void endTrip();
  void checkPaths();
};

}  // namespace gy
