#include "game/sales/customer.hpp"

#include "game/feedback/cues.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/renderer.hpp"

namespace gy {

namespace {
constexpr float kWalkSpeed = 3.0f;  // units per second, to the car and stepping forward
constexpr float kTurn = 5.0f;       // turning factor per second
constexpr float kSpacing = 1.5f;    // between two customers of a queue
constexpr float kBackAfter = 5.0f;  // seconds in the car before coming back
}  // namespace

void customer::describe(TypeBuilder<customer>& t) {
  t.field("goget", &customer::goget)
      .field("gosellpoint", &customer::gosellpoint)
      .field("moveforward", &customer::moveforward)
      .field("parent", &customer::parent)
      .field("one", &customer::one)
      .field("currentp", &customer::currentp)
      .field("sellspot", &customer::sellspot)
      .field("randomtime", &customer::randomtime)
      .field("happy", &customer::happy)
      .field("angry", &customer::angry)
      .field("money", &customer::money)
      .op("getbackt", &customer::getbackt)
      .routine("doparticle", &customer::doparticle);
}

void customer::start() {
  parent = node().parent() ? node().parent()->handle() : NodeRef();
  q = node().localRotation();
  randomtime = scene().random().range(3, 6);
  if (angry) startRoutine(doparticle());
}

Routine customer::doparticle() {
  for (;;) {
    if (auto* effect = node().getComponentInChildren<ParticleEffect>()) effect->play();
    co_await seconds(static_cast<float>(randomtime));
  }
}

void customer::update() {
  const float dt = scene().clock().deltaTime();
  if (gosellpoint) walkTo(dt);
  if (moveforward) stepForward(dt);
}

void customer::walkTo(float dt) {
  stopAllRoutines();  // the angry loop ends for good
  const glm::vec3 p = moveTowards(node().position(), goget, kWalkSpeed * dt);
  node().setPosition(p);
  if (!vecEqual(p, goget)) {
    glm::quat look = lookRotation(goget - p);
    look.x = 0.0f;
    look.z = 0.0f;
    node().setRotation(slerpClamped(node().rotation(), glm::normalize(look), dt * kTurn));
  }
  if (p == goget) buy();
}

// The buyer has reached the car: it gets in and buys it.
void customer::buy() {
  showFigure(false);
  parkingspot* point = sellspot.get();
  if (point) {
    if (Node* car = point->car.get())
      if (auto* c = car->getComponent<wholecar>()) c->sold = true;
    point->selling = false;
  }
  gosellpoint = false;
  invoke(&customer::getbackt, kBackAfter);
  if (ParticleEffect* effect = happy.get()) effect->play();
  cue(*this, Cue::customer);
  if (Node* pile = money.get())
    if (auto* m = pile->getComponent<moneyroll>()) {
      m->count = true;
      ++m->soldcars;
    }
}

void customer::stepForward(float dt) {
  if (!one) {
    setWalk(true);
    currentp = node().localPosition() + glm::vec3(0.0f, 0.0f, kSpacing);
    one = true;
  }
  const glm::vec3 p = moveTowards(node().localPosition(), currentp, kWalkSpeed * dt);
  node().setLocalPosition(p);
  if (p == currentp) {
    setWalk(false);
    one = false;
    moveforward = false;
  }
}

void customer::getbackt() {
  Node* queue = parent.get();
  if (!queue) return;
  // Behind whoever is last now; with nobody left the buyer takes the front place, the queue's
  // origin (a queue of one has no last customer to line up behind).
  const std::size_t n = queue->childCount();
  const glm::vec3 at = n > 0 ? queue->child(n - 1)->position() + glm::vec3(0.0f, 0.0f, -kSpacing)
                             : queue->position();
  node().setPosition(at);
  node().setParent(queue, true);
  node().setLocalRotation(q);
  setWalk(false);
  showFigure(true);
}

void customer::setWalk(bool on) {
  if (auto* a = node().getComponentInChildren<Animator>(true)) a->setBool("walk", on);
}

void customer::showFigure(bool on) {
  for (SkinnedRenderer* r : node().getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(on);
}

}  // namespace gy
