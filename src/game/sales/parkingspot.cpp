#include "game/sales/parkingspot.hpp"

#include <glm/geometric.hpp>

#include "game/sales/customer.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/node.hpp"

namespace gy {

void parkingspot::describe(TypeBuilder<parkingspot>& t) {
  t.field("spot", &parkingspot::spot)
      .field("picked", &parkingspot::picked)
      .field("selling", &parkingspot::selling)
      .field("customers", &parkingspot::customers)
      .field("car", &parkingspot::car)
      .field("leaving", &parkingspot::leaving)
      .op("triggercustomers", &parkingspot::triggercustomers);
}

namespace {
// Two cars this far apart (centre to centre) cannot touch, however they stand: a car is 3.8 long.
constexpr float kClearOfSpot = 4.0f;
}  // namespace

bool parkingspot::freeToPark() {
  if (spot) return false;
  const Node* last = leaving.get();
  if (last && last->activeInHierarchy() &&
      glm::distance(last->position(), node().position()) < kClearOfSpot)
    return false;
  leaving = {};
  return true;
}

customer* parkingspot::frontCustomer() const {
  Node* queue = customers.get();
  Node* front = queue ? queue->child(0) : nullptr;
  return front ? front->getComponent<customer>() : nullptr;
}

void parkingspot::triggercustomers() {
  customer* buyer = frontCustomer();
  // Leaving before `selling` is set keeps the point free for a later try.
  if (!buyer) return;
  selling = true;
  Node& who = buyer->node();
  if (auto* a = who.getComponentInChildren<Animator>(true)) a->setBool("walk", true);
  const Node* meet = node().child(0);
  buyer->goget = meet ? meet->position() : node().position();
  buyer->gosellpoint = true;
  buyer->sellspot = Ref<parkingspot>(this);
  // Detached before the loop, so the buyer gets no step forward and the next in line becomes child
  // 0.
  who.setParent(nullptr, true);
  if (Node* queue = customers.get())
    for (std::size_t i = 0; i < queue->childCount(); ++i)
      if (auto* c = queue->child(i)->getComponent<customer>()) c->moveforward = true;
}

}  // namespace gy
