#include "game/carriers/factoryworker.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/node.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/collider.hpp"

namespace gy {

// `levelLoader` and `ownChildren_` are not registered: `checker()` and `start()` fill them at run
// time.
void factoryworker::describe(TypeBuilder<factoryworker>& t) {
  t.field("chassisheight", &factoryworker::chassisheight)
      .field("enginesheight", &factoryworker::enginesheight)
      .field("carbodyheight", &factoryworker::carbodyheight)
      .field("chassis", &factoryworker::chassis)
      .field("tires", &factoryworker::tires)
      .field("engines", &factoryworker::engines)
      .field("carbody", &factoryworker::carbody)
      .field("carry", &factoryworker::carry)
      .field("stop", &factoryworker::stop)
      .field("carrytarget", &factoryworker::carrytarget)
      .field("emptytarget", &factoryworker::emptytarget)
      .field("nav", &factoryworker::nav)
      .field("chassisroller", &factoryworker::chassisroller)
      .field("chassisadded", &factoryworker::chassisadded)
      .field("tiresadded", &factoryworker::tiresadded)
      .field("enginesadded", &factoryworker::enginesadded)
      .field("carbodyadded", &factoryworker::carbodyadded)
      .field("tiresroller", &factoryworker::tiresroller)
      .field("enginesroller", &factoryworker::enginesroller)
      .field("carbodyroller", &factoryworker::carbodyroller)
      .field("one", &factoryworker::one)
      .field("heightc", &factoryworker::heightc)
      .field("animator", &factoryworker::animator)
      .field("tire", &factoryworker::tire)
      .field("engine", &factoryworker::engine)
      .field("chassisb", &factoryworker::chassisb)
      .field("carbodyb", &factoryworker::carbodyb)
      .field("whichtoactive", &factoryworker::whichtoactive)
      .field("heavyworker", &factoryworker::heavyworker)
      .op("checker", &factoryworker::checker)
      .routine("DoChassis", &factoryworker::DoChassis)
      .routine("dotire", &factoryworker::dotire)
      .routine("doengine", &factoryworker::doengine)
      .routine("docarbody", &factoryworker::docarbody);
}

void factoryworker::checker() {
  levelLoader.load(Key::employees, storeOf(*this));
  int hired = levelLoader.employees;
  if (heavyworker) {
    levelLoader.Loadhemployees(storeOf(*this));
    hired = levelLoader.hemployees;
  }
  node().setActive(hired >= whichtoactive);
}

void factoryworker::start() {
  checker();
  nav = node().getComponent<NavMeshAgent>();
  animator = node().getComponentInChildren<Animator>(true);
  // A target written under the worker (in its template, say) stays where the scene put it
  // rather than walking along in front of the worker.
  for (const NodeRef& target : {emptytarget, carrytarget})
    if (Node* t = target.get(); t && t->isDescendantOf(node())) t->setParent(node().parent(), true);
  // Taken after the targets have moved out and before loading begins; a part already present would
  // count as the worker's own, and `topItem()` would refuse to unload it.
  ownChildren_ = unloading::ownChildren(node());
}

void factoryworker::update() {
  // Tested first, so `stop` outranks `carry`: a loaded worker waits too.
  if (stop) {
    setCarryPose(false);  // waits where it stands; the destination stays
    return;
  }
  setCarryPose(true);
  const Node* target = (carry ? carrytarget : emptytarget).get();
  // Set again each frame, so a flipped `carry` or a moved target takes effect at once; without a
  // target the agent is given nothing new.
  if (NavMeshAgent* agent = nav.get(); agent && target) agent->setDestination(target->position());
}

void factoryworker::setCarryPose(bool on) {
  if (Animator* a = animator.get()) a->setBool("carry", on);
}

// [SECTION] Roller zones

bool factoryworker::serves(const PartKind& kind) const {
  return kind.rollerMeetsEveryWorker || this->*kind.serves;
}

void factoryworker::onTriggerEnter(Collider& other) {
  Node& zone = other.node();
  const PartKind* kind = kindOfRollerZone(zone);
  if (!kind || !serves(*kind)) return;
  unloading::arrive(*this, *kind, zone);
  // Nothing of the kind on it: back to the station, whatever else it holds.
  if (this->*kind->hand.counter < 1) carry = false;
}

Routine factoryworker::DoChassis() {
  return unloading::unload(*this, Part::Chassis, ownChildren_);
}
Routine factoryworker::dotire() {
  return unloading::unload(*this, Part::Tires, ownChildren_);
}
Routine factoryworker::doengine() {
  return unloading::unload(*this, Part::Engines, ownChildren_);
}
Routine factoryworker::docarbody() {
  return unloading::unload(*this, Part::CarBody, ownChildren_);
}

void factoryworker::unloaded(const PartKind& /*kind*/) {
  carry = false;
  stop = false;
}

}  // namespace gy
