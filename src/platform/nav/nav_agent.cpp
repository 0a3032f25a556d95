#include "platform/nav/nav_agent.hpp"

#include <limits>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/nav/nav_world.hpp"

namespace gy {

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("radius", &NavMeshAgent::radius);
}

void NavMeshAgent::onEnable() {
  scene().layoutChanged();
  scene().service<NavWorld>().addAgent(*this);
}
void NavMeshAgent::onDisable() {
  scene().layoutChanged();
  if (auto* world = scene().findService<NavWorld>()) world->removeAgent(*this);
}
void NavMeshAgent::onDestroy() {
  if (auto* world = scene().findService<NavWorld>()) world->removeAgent(*this);
}

void NavMeshAgent::setDestination(glm::vec3 target) {
  const glm::vec3 d = target - destination_;
  // The limit is on the squared distance, so it means 0.00001 units.
  if (hasDestination_ && glm::dot(d, d) < 1e-10f) return;  // the same place: the plan stands
  destination_ = target;
  hasDestination_ = true;
  plan_ = Plan::Pending;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  if (pathPending()) return std::numeric_limits<float>::infinity();
  return scene().service<NavWorld>().remainingDistance(*this);
}

bool NavMeshAgent::hasArrived() const {
  return plan_ == Plan::Arrived;
}

// Once the plan leaves Pending, the crowd may still be searching for its own path, so both are
// asked.
bool NavMeshAgent::pathPending() const {
  return plan_ == Plan::Pending ||
         (record_.get() && scene().service<NavWorld>().crowdPlanning(*this));
}

bool NavMeshAgent::isPathPartial() const {
  return plan_ == Plan::Partial;
}

glm::vec3 NavMeshAgent::velocity() const {
  return record_.get() ? scene().service<NavWorld>().velocity(*this) : glm::vec3(0.0f);
}

// NavWorld notices the move by comparing the node with where it last placed it.
void NavMeshAgent::warp(glm::vec3 position) {
  node().setPosition(position);
}

}  // namespace gy
