/*
 * Turns a body's entry into a trigger into a call by name on another component. The name is
 * checked through describe() and again when the call is made, since code can change target or
 * operation in between.
 */
#include "platform/physics/zone_call.hpp"

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"

namespace gy {

void ZoneCall::describe(TypeBuilder<ZoneCall>& t) {
  t.field("target", &ZoneCall::target)
      .field("operation", &ZoneCall::operation)
      .checked([](const ZoneCall& z) { return z.checkOperation(); })
      .field("tag", &ZoneCall::tag);
}

std::optional<std::string> ZoneCall::checkOperation() const {
  const Component* t = target.get();
  // An unset target or empty operation passes here, matching onTriggerEnter, which does nothing in
  // both cases.
  if (!t || operation.empty() || t->type().findOp(operation)) return std::nullopt;
  return std::string(t->type().name) + " on node \"" + t->node().path() + "\" has no operation \"" +
         operation + "\"";
}

void ZoneCall::onTriggerEnter(Collider& other) {
  if (!isActiveAndEnabled() || !other.bodyNode().compareTag(tag)) return;
  Component* t = target.get();
  if (!t || operation.empty()) return;
  if (!t->call(operation))
    scene().log().write("zone " + node().path() + ": " + std::string(t->type().name) + " on node " +
                        t->node().path() + " has no operation \"" + operation + "\"");
}

}  // namespace gy
