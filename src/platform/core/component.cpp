/*
 * Puts a component's requests to work through its node and scene: switching it on or off, starting
 * routines and queueing later calls. A name is first looked up in the class's reflection table;
 * what it finds runs at once or goes to the scene's routines or delayed calls.
 */
#include "platform/core/component.hpp"

#include <string>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

const TypeInfo& Component::staticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    return t;
  }();
  return info;
}

Scene& Component::scene() const {
  return node_->scene();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without delivered activation callbacks only the flag changes. It is set before this point, so
  // callbacks already see the new value.
  if (!onActiveNode_) return;
  if (on)
    scene().enabled(*this);
  else
    onDisable();
}

void Component::startRoutine(Routine routine) {
  // Like any engine's coroutines: a hidden node runs none.
  if (!node_ || !node_->activeInHierarchy()) return;
  scene().routines().start(*this, std::move(routine));
}

// True means the name was found, not that the routine runs: a hidden node still drops it.
bool Component::startRoutine(std::string_view name) {
  const OpInfo* op = type().findOp(name);
  if (!op || !op->isRoutine()) return false;
  startRoutine(op->makeRoutine(*this));
  return true;
}

void Component::stopAllRoutines() {
  if (node_) scene().routines().stopAll(*this);
}

void Component::invokeLater(std::function<void(Component&)> call, float delay) {
  scene().delayedCalls().add(*this, std::move(call), delay);
}

void Component::invoke(std::string_view name, float delay) {
  const OpInfo* op = type().findOp(name);
  // Routines are refused here, though call() would start one.
  if (!op || op->isRoutine()) {
    scene().log().write(node().path() + ": " + std::string(type().name) + " has no operation \"" +
                        std::string(name) + "\" to call later");
    return;
  }
  invokeLater(op->call, delay);
}

bool Component::call(std::string_view name) {
  const OpInfo* op = type().findOp(name);
  if (!op) return false;
  if (op->isRoutine())
    startRoutine(op->makeRoutine(*this));
  else
    op->call(*this);
  return true;
}

}  // namespace gy
