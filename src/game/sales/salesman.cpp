#include "game/sales/salesman.hpp"

#include <glm/geometric.hpp>

#include "game/sales/parkingspot.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/node.hpp"
#include "platform/nav/nav_agent.hpp"

namespace gy {

void salesman::describe(TypeBuilder<salesman>& t) {
  t.field("spots", &salesman::spots)
      .field("pointstogo", &salesman::pointstogo)
      .field("startpos", &salesman::startpos)
      .field("nav", &salesman::nav)
      .field("animator", &salesman::animator)
      .field("whichtoactive", &salesman::whichtoactive)
      .field("onwork", &salesman::onwork)
      .field("spot1", &salesman::spot1)
      .field("driving", &salesman::driving)
      .field("theypicked", &salesman::theypicked)
      .op("checker", &salesman::checker);
}

namespace {
constexpr float kHomeReach = 1.0f;  // this close to home the walk animation ends
}  // namespace

void salesman::checker() {
  nav = node().getComponent<NavMeshAgent>();
  animator = node().getComponentInChildren<Animator>(true);
  levelLoader.load(Key::salesmen, storeOf(*this));
  node().setActive(levelLoader.salesmen >= whichtoactive);
}

void salesman::start() {
  checker();
}

void salesman::update() {
  // 1. Free hands look for a car; a new claim is all of this frame's work.
  if (!onwork && claim()) return;
  // 2. The claimed car has gone: home again.
  if (onwork && !(spot1 && spot1->spot)) giveUp();
  // 3. Nearly home: the walk ends.
  const Node* at = startpos.get();
  if (!onwork && theypicked && at &&
      glm::distance(node().position(), at->position()) < kHomeReach) {
    setWalk(false);
    theypicked = false;
  }
}

bool salesman::claim() {
  const Node* parent = spots.get();
  if (!parent) return false;
  for (gy::parkingspot* s : parent->getComponentsInChildren<gy::parkingspot>()) {
    if (!s->spot || s->picked) continue;
    s->picked = true;
    spot1 = s;
    onwork = true;
    setWalk(true);
    if (NavMeshAgent* agent = nav.get()) agent->setDestination(s->node().position());
    theypicked = false;
    return true;
  }
  return false;
}

void salesman::giveUp() {
  onwork = false;
  // The spot stands empty: its mark goes too, or no salesman would take the next car parked there.
  if (gy::parkingspot* s = spot1.get()) s->picked = false;
  if (NavMeshAgent* agent = nav.get())
    if (const Node* at = startpos.get()) agent->setDestination(at->position());
  theypicked = true;
}

void salesman::setWalk(bool on) {
  if (Animator* a = animator.get()) a->setBool("walk", on);
}

}  // namespace gy
