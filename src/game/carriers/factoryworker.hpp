#pragma once
// A hired factory worker: a figure on a navigation agent that walks between its generator
// station (`emptytarget`) and its feeder roller (`carrytarget`) on its own. It carries the tow
// truck's stack layout (towcar.hpp) with kind flags in place of carry flags: a station loads it
// only when it serves the station's kind, and sets `stop` to keep it waiting for a part. Its
// stack leaves it at the roller as the truck's does (unloading.hpp).
//
//   going empty   carry clear, stop clear   walks to emptytarget, "carry" bool true
//   waiting       stop set                  keeps its last destination, "carry" bool false
//   going loaded  carry set, stop clear     walks to carrytarget, "carry" bool true
//
// A worker shows once the hired count reaches its activation number (`checker()`); hidden, it
// does nothing.

#include <vector>

#include <glm/glm.hpp>

#include "game/carriers/unloading.hpp"
#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Animator;
class NavMeshAgent;

class factoryworker : public Component {
  GY_COMPONENT(factoryworker, Component)

 public:
  glm::vec3 chassisheight{0.0f}, enginesheight{0.0f}, carbodyheight{0.0f};  // tires: chassis'
  NodeRef chassis, tires, engines, carbody;  // stack anchors, children of the worker's node
  bool carry = false;                        // holds a load and heads for its roller
  bool stop = false;                         // waits at a station
  NodeRef carrytarget;                       // where it walks loaded: its roller
  NodeRef emptytarget;                       // where it walks empty: its station
  Ref<NavMeshAgent> nav;                     // taken at start
  NodeRef chassisroller;                     // the roller being unloaded onto, per kind
  int chassisadded = 0, tiresadded = 0, enginesadded = 0, carbodyadded = 0;
  NodeRef tiresroller, enginesroller, carbodyroller;
  bool one = false;        // an unloading routine runs
  int heightc = 0;         // items in the stack; slot of the next one
  Ref<Animator> animator;  // taken at start, when the worker has one
  bool tire = false, engine = false, chassisb = false, carbodyb = false;  // the kinds it serves
  int whichtoactive = 0;  // shown once the hired count is at least this
  LevelLoader levelLoader;
  bool heavyworker = false;  // a heavy-line worker: counts "hemployees", not "employees"

  // Re-reads the hired count and shows or hides the worker's node by it. The manager panel calls
  // it on every worker after each hire.
  void checker();

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  Routine DoChassis();
  Routine dotire();
  Routine doengine();
  Routine docarbody();
  // The stack of a kind is off at its roller: the worker walks back empty.
  void unloaded(const PartKind& kind);

 private:
  void setCarryPose(bool on);
  // The worker reacts to the roller zones of its kinds, and to every car-body zone.
  bool serves(const PartKind& kind) const;

  std::vector<NodeRef> ownChildren_;  // anchors and figure at start: never unloaded
};

}  // namespace gy
