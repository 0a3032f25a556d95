#include "game/upgrades/payzone.hpp"

#include "game/player/player.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"

namespace gy {

namespace payzone {

bool welcome(Collider& other, Node& zone, NodeRef& payer, LevelLoader& state,
             const prefs::Store& store) {
  Node& who = other.bodyNode();
  if (!who.compareTag("Player")) return false;
  state.Loadmoney(store);
  if (state.money <= 0) return false;
  // The pay-in may end before its first wait (a paid zone shown again): it must already know
  // whose bills to stop.
  payer = who.handle();
  startBills(who, zone);
  return true;
}

void startBills(Node& character, Node& zone) {
  player* hub = character.getComponent<player>();
  if (!hub) return;
  hub->gomonpos = zone.handle();
  hub->gomoney = true;
  hub->time = static_cast<float>(character.scene().clock().time());
}

// Takes a handle because the character may be gone by now; a dead one is simply ignored.
void stopBills(NodeRef character) {
  Node* who = character.get();
  player* hub = who ? who->getComponent<player>() : nullptr;
  if (!hub) return;
  hub->gomoney = false;
  for (NodeRef bill : hub->moneybills)
    if (Node* b = bill.get()) {
      b->setLocalPosition(hub->fpos);
      b->setActive(false);
    }
}

void farewell(Component& zone, Collider& other, LevelLoader& state) {
  Node& who = other.bodyNode();
  if (!who.compareTag("Player")) return;
  zone.stopAllRoutines();
  settleBalance(state, storeOf(zone));
  stopBills(who.handle());
}

bool takeStep(int& paid, int price, int step, LevelLoader& state, prefs::Store& store) {
  state.Loadmoney(store);  // a bill that arrived since the last step counts
  if (paid >= price || state.money < 1) return false;
  // The step is not cut to what is left: with 90 of 95 paid and 5 in the balance, a step of 10
  // gives 100 paid and -5, which `settleBalance` later turns into 0.
  paid = saturatedInt(static_cast<long long>(paid) + step);
  state.money -= step;
  state.Savemoney(store);
  return true;
}

void open(const std::vector<NodeRef>& actives, const std::vector<NodeRef>& deactives, Node& zone) {
  for (NodeRef n : actives)
    setActive(n, true);
  for (NodeRef n : deactives)
    setActive(n, false);
  zone.setActive(false);
}

void settleBalance(LevelLoader& state, prefs::Store& store) {
  state.Loadmoney(store);
  if (state.money >= 0) return;
  state.money = 0;
  state.Savemoney(store);
}

}  // namespace payzone

}  // namespace gy
