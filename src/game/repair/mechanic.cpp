#include "game/repair/mechanic.hpp"

#include "game/repair/wreckedcar.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/node.hpp"
#include "platform/physics/collider.hpp"

namespace gy {

void mechanic::describe(TypeBuilder<mechanic>& t) {
  t.field("carry", &mechanic::carry)
      .field("wrench", &mechanic::wrench)
      .field("battery", &mechanic::battery)
      .field("engine", &mechanic::engine)
      .field("nitro", &mechanic::nitro)
      .field("wrenchhand", &mechanic::wrenchhand)
      .field("batteryhand", &mechanic::batteryhand)
      .field("enginehand", &mechanic::enginehand)
      .field("nitrohand", &mechanic::nitrohand)
      .op("activewrench", &mechanic::activewrench)
      .op("activebattery", &mechanic::activebattery)
      .op("activeengine", &mechanic::activeengine)
      .op("activenitro", &mechanic::activenitro);
}

namespace {

constexpr float kFetch = 0.3f;  // seconds from the pick-up to the item in the hands

// One repair item: its station's tag, the car's need flag, the model in the hands, the hand
// flag and the delayed call that puts it there. In the order a repair checks them.
struct Item {
  const char* tag;
  bool wreckedcar::*need;
  NodeRef mechanic::*model;
  bool mechanic::*hand;
  void (mechanic::*arrive)();
};
constexpr Item kItems[] = {
    {"wrench", &wreckedcar::wrench, &mechanic::wrench, &mechanic::wrenchhand,
     &mechanic::activewrench},
    {"battery", &wreckedcar::battery, &mechanic::battery, &mechanic::batteryhand,
     &mechanic::activebattery},
    {"engine", &wreckedcar::engine, &mechanic::engine, &mechanic::enginehand,
     &mechanic::activeengine},
    {"nitro", &wreckedcar::nitro, &mechanic::nitro, &mechanic::nitrohand, &mechanic::activenitro},
};

}  // namespace

// [SECTION] Pick-up

void mechanic::onTriggerEnter(Collider& other) {
  Node& station = other.node();
  for (const Item& item : kItems) {
    if (!station.compareTag(item.tag)) continue;
    for (const Item& held : kItems) {
      this->*held.hand = false;
      setActive(this->*held.model, false);
    }
    carry = true;
    if (Animator* opens = station.getComponentInChildren<Animator>(true)) opens->setTrigger("open");
    invoke(item.arrive, kFetch);
    setBool("carry", true);
    return;
  }
}

void mechanic::activewrench() {
  setActive(wrench, true);
  wrenchhand = true;
}
void mechanic::activebattery() {
  setActive(battery, true);
  batteryhand = true;
}
void mechanic::activeengine() {
  setActive(engine, true);
  enginehand = true;
}
void mechanic::activenitro() {
  setActive(nitro, true);
  nitrohand = true;
}

// [SECTION] Repair

void mechanic::onContactBegin(Collider& other) {
  Node& body = other.bodyNode();
  if (!body.compareTag("repair")) return;
  wreckedcar* car = body.getComponent<wreckedcar>();
  // A car driving in or out is not touched: its bay may already be another car's.
  if (!car || !car->waiting()) return;
  for (const Item& item : kItems) {
    if (!(car->*item.need) || !(this->*item.hand)) continue;
    car->repair();
    carry = false;
    setActive(this->*item.model, false);
    setBool("carry", false);
    setBool("walkcarry", false);
    this->*item.hand = false;
    return;
  }
}

void mechanic::setBool(const char* name, bool value) const {
  if (Animator* a = animator()) a->setBool(name, value);
}

Animator* mechanic::animator() const {
  for (const Node* n = &node(); n; n = n->parent())
    if (Animator* a = n->getComponentInChildren<Animator>(true)) return a;
  return nullptr;
}

}  // namespace gy
