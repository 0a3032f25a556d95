/*
 * Calls a named operation on a target component when a button is clicked, and checks that wiring
 * beforehand. The check follows buttons that click other buttons and refuses a missing operation
 * or a loop; a click tests the same things again as it runs, since both fields can change later.
 */
#include "platform/ui/button.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

void Button::describe(TypeBuilder<Button>& t) {
  t.field("target", &Button::target)
      .field("operation", &Button::operation)
      .checked([](const Button& b) { return b.checkOperation(); })
      .field("interactable", &Button::interactable)
      .op("click", &Button::click);
}

std::optional<std::string> Button::checkOperation() const {
  // Follow the chain of buttons that click buttons: one that comes back round would recurse.
  std::vector<const Button*> chain{this};
  for (const Button* b = this; b;) {
    const Component* t = b->target.get();
    if (!t || b->operation.empty()) return std::nullopt;
    if (!t->type().findOp(b->operation))
      return std::string(t->type().name) + " on node \"" + t->node().path() +
             "\" has no operation \"" + b->operation + "\"";
    // Only "click" on another Button continues the chain; any other operation ends the loop with
    // no error. If A clicks B and B clicks A, the second step finds A already in the chain.
    const Button* next = b->operation == "click" ? t->as<Button>() : nullptr;
    if (next && std::find(chain.begin(), chain.end(), next) != chain.end())
      return std::string(next == this && chain.size() == 1
                             ? "the button would click itself"
                             : "the button starts a chain of clicks that comes back round");
    if (next) chain.push_back(next);
    b = next;
  }
  return std::nullopt;
}

void Button::click() {
  if (!canClick()) return;
  Component* t = target.get();
  if (!t || operation.empty()) return;
  // Still set when the called operation leads back to this button, so the recursion ends here.
  if (clicking_) {
    scene().log().write("button " + node().path() + " clicks itself again; the click stops here");
    return;
  }
  clicking_ = true;
  const bool called = t->call(operation);
  clicking_ = false;
  if (!called)
    scene().log().write("button " + node().path() + ": " + std::string(t->type().name) + " on " +
                        t->node().path() + " has no operation \"" + operation + "\"");
}

}  // namespace gy
