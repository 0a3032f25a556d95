#include "game/repair/adtow.hpp"

#include <cstddef>
#include <vector>

#include "game/carriers/towcar.hpp"
#include "game/player/player.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy {

void adtow::describe(TypeBuilder<adtow>& t) {
  t.field("parent", &adtow::parent)
      .field("sell", &adtow::sell)
      .field("moneyon", &adtow::moneyon)
      .field("moneycarry", &adtow::moneycarry)
      .field("moneyoff", &adtow::moneyoff)
      .field("i", &adtow::i)
      .field("po", &adtow::po)
      .field("money", &adtow::money)
      .field("money1", &adtow::money1)
      .field("hiresign", &adtow::hiresign)
      .field("hire", &adtow::hire)
      .routine("moneycheck1", &adtow::moneycheck1)
      .routine("moneycheck", &adtow::moneycheck)
      .routine("carcheck", &adtow::carcheck);
}

namespace {

constexpr float kSaleSpeed = 40.0f;  // units per second to the hand-over point
constexpr float kSaleTurn = 20.0f;   // slerp factor per second
constexpr float kSink = 0.85f;       // the holder sinks this far for each car sold
constexpr float kHideEvery = 0.1f;   // seconds between two cars hidden by carcheck
// The yaw's range, bounds the wrong way round: the engine swaps them, so r falls in
// [-105, -75) and the car turns by -r, 76 to 105 degrees.
constexpr int kYawFrom = -75, kYawTo = -105;

// The car's body: the solid capsule on its node (its zone stays as it is).
CapsuleCollider* solidCapsule(const Node& car) {
  for (const auto& c : car.components())
    if (auto* capsule = c->as<CapsuleCollider>(); capsule && !capsule->isTrigger) return capsule;
  return nullptr;
}

}  // namespace

void adtow::start() {
  if (!node().getComponent<towcar>())
    scene().log().write("adtow " + node().path() +
                        " has no towcar on its node; it lifts no car (its slots are the towcar's)");
  if (!parent)
    scene().log().write("adtow " + node().path() + " has no parent set; it lifts no car");
}

// [SECTION] Lifting a car

void adtow::onContactBegin(Collider& other) {
  wholecar* car = other.bodyNode().getComponent<wholecar>();
  // A car that moves by itself (riding the line to the parking, or on its way with a salesman)
  // would drive off the stack, park or be sold from it, and leave the truck's slots counting a
  // car it no longer holds: the tow takes no such car.
  if (!car || drivenByPlayer(*car) || car->rollon || car->gotosalepoint) return;
  lift(*car);
}

// The player at the wheel of this car right now; a car the player has got out of is fair game.
bool adtow::drivenByPlayer(const wholecar& car) {
  const Node* who = car.character.get();
  const player* hub = who ? who->getComponent<player>() : nullptr;
  return hub && hub->cardrive && hub->car == NodeRef(&car.node());
}

void adtow::lift(wholecar& car) {
  towcar* truck = node().getComponent<towcar>();
  Node* holder = parent.get();
  if (!truck || !holder) return;
  Node& body = car.node();

  // 1. to 3. The car leaves its spot, its exhaust stops, and it rides the stack without pushing.
  if (parkingspot* spot = car.parkingspot.get()) spot->spot = false;
  if (ParticleEffect* smoke = body.getComponentInChildren<ParticleEffect>()) smoke->stop();
  if (auto* rb = body.getComponent<RigidBody>()) rb->isKinematic = true;
  if (CapsuleCollider* capsule = solidCapsule(body)) capsule->setEnabled(false);

  // 4. to 6. Crosswise, at a slightly different angle each, in the truck's next car-body slot.
  body.setParent(holder);
  const int r = scene().random().range(kYawFrom, kYawTo);
  body.setLocalEulerAngles({0.0f, static_cast<float>(-r), 0.0f});
  const Node* anchor = truck->carbody.get();
  const glm::vec3 base = anchor ? anchor->localPosition() : glm::vec3(0.0f);
  body.setLocalPosition(base + truck->carbodyheight * static_cast<float>(truck->heightc));
  truck->heightc += 1;
  truck->carbodyadded += 1;
}

// [SECTION] Each frame

void adtow::update() {
  if (moneyon) {
    startRoutine(moneycheck1());
    moneyon = false;
  }
  if (moneycarry) {
    setActive(money, false);
    setActive(money1, true);
    moneycarry = false;
  }
  if (moneyoff) {
    startRoutine(moneycheck());
    moneyoff = false;
  }
  if (sell) sellNext();
  if (hire) setActive(hiresign, false);
}

// [SECTION] The sale

void adtow::sellNext() {
  Node* holder = parent.get();
  const Node* point = po.get();
  Node* c = holder && i >= 0 ? holder->child(static_cast<std::size_t>(i)) : nullptr;
  if (!c || !point) {
    sell = false;  // nothing left to sell (or nowhere to hand it over)
    return;
  }

  // 1. and 2. Drive to the hand-over point, turning towards it.
  const glm::vec3 target = point->position();
  const float dt = scene().clock().deltaTime();
  c->setPosition(moveTowards(c->position(), target, kSaleSpeed * dt));
  if (!vecEqual(c->position(), target))
    c->setRotation(slerpClamped(c->rotation(), lookRotation(target - c->position(), kWorldUp),
                                kSaleTurn * dt));
  if (!vecEqual(c->position(), target)) return;

  // 3. Handed over: the stack sinks by a car and the next one goes.
  glm::vec3 p = holder->localPosition();
  p.y -= kSink;
  holder->setLocalPosition(p);
  c->setActive(false);
  ++i;
  if (i >= static_cast<int>(holder->childCount())) endSale();
}

// Every car on the stack is sold: the stack is empty again, and the sold cars, which nothing
// reaches any more, are recycled at the end of the frame.
void adtow::endSale() {
  sell = false;
  Node& holder = *parent.get();
  holder.setLocalPosition(glm::vec3(0.0f));
  if (towcar* truck = node().getComponent<towcar>()) {
    truck->heightc = 0;
    truck->carbodyadded = 0;
  }
  const std::vector<Node*> sold(holder.children().begin(), holder.children().end());
  for (Node* car : sold)
    scene().destroy(*car);
  i = 0;
}

// [SECTION] The bills and the stack, by name

Routine adtow::moneycheck1() {
  const Node* stack = money.get();
  const std::size_t count = stack ? stack->childCount() : 0;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    if (const Node* bills = money.get()) setActive(bills->child(k), true);
    co_await nextFrame();
  }
}

Routine adtow::moneycheck() {
  const Node* stack = money1.get();
  for (std::size_t k = stack ? stack->childCount() : 0; k > 0; --k) {
    if (const Node* bills = money1.get()) setActive(bills->child(k - 1), false);
    co_await nextFrame();
  }
}

Routine adtow::carcheck() {
  const Node* holder = parent.get();
  for (std::size_t k = holder ? holder->childCount() : 0; k > 0; --k) {
    if (const Node* cars = parent.get()) setActive(cars->child(k - 1), false);
    co_await seconds(kHideEvery);
  }
}

}  // namespace gy
