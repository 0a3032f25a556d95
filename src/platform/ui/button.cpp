#include "platform/ui/button.hpp"

#include <cstdio>

#include "platform/core/node.hpp"

namespace gy {

const TypeInfo& Button::staticType() {
  static const TypeInfo info = TypeBuilder<Button>("Button")
                                   .base<Component>()
                                   .field("target", &Button::target)
                                   .field("operation", &Button::operation)
                                   .field("interactable", &Button::interactable)
                                   .op("click", &Button::click);
  return info;
}

void Button::click() {
  if (!canClick()) return;
  Component* t = target.get();
  if (!t || operation.empty()) return;
  if (!t->call(operation))
    std::fprintf(stderr, "button %s: %s on %s has no operation \"%s\"\n", node().path().c_str(),
                 std::string(t->type().name).c_str(), t->node().path().c_str(), operation.c_str());
}

}  // namespace gy
