#include "game/carriers/unloading.hpp"

#include "game/feedback/cues.hpp"
#include "platform/core/scene.hpp"

namespace gy::unloading {

std::vector<NodeRef> ownChildren(const Node& carrier) {
  std::vector<NodeRef> own;
  for (Node* c : carrier.children())
    own.push_back(c->handle());
  return own;
}

Node* topItem(const Node& carrier, const std::vector<NodeRef>& own) {
  if (carrier.childCount() == 0) return nullptr;
  Node* top = carrier.child(carrier.childCount() - 1);
  for (const NodeRef& mine : own)
    if (mine.get() == top) return nullptr;
  return top;
}

void warn(const Component& carrier, const std::string& what) {
  carrier.scene().log().write(std::string(carrier.type().name) + " " + carrier.node().path() + " " +
                              what);
}

// Clang 14 cannot build a coroutine that is a free function with -fsanitize=function and
// coverage both on (the fuzzing build): that one check is left out here.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
Routine
unloadStack(Stack stack, const PartKind& kind, const std::vector<NodeRef>& own) {
  Component& carrier = *stack.carrier;
  NodeRef last;  // the roller the previous part went to
  for (int i = 0; i < *stack.counter; ++i) {
    Node* zone = stack.zone->get();
    const RollerStock roller = zone ? kind.stock(*zone) : RollerStock{};
    // A roller left for another one of the kind is done with: it may work again.
    if (Node* before = last.get(); before && before != roller.roller)
      if (const RollerStock left = kind.stock(*before)) *left.rollon = true;
    last = roller.roller;
    Node* top = topItem(carrier.node(), own);
    if (!roller || !top) {
      warn(carrier,
           std::string(!roller ? "lost its " : "counts more parts than it holds for its ") +
               kind.roller + "; the unloading stops with " + std::to_string(*stack.counter - i) +
               " left");
      *stack.one = false;
      co_return;
    }
    *roller.rollon = false;
    top->setParent(roller.roller, true);
    if (kind.unloadedEuler) top->setLocalEulerAngles(*kind.unloadedEuler);
    const glm::vec3 base = roller.anchor ? roller.anchor->localPosition() : glm::vec3(0.0f);
    top->setLocalPosition(base + roller.height * static_cast<float>(*roller.numheight));
    ++*roller.numheight;
    ++*roller.counter;
    cue(carrier, Cue::drop);
    co_await seconds(kStepTime);
  }
  *stack.counter = 0;
  *stack.heightc = 0;
  if (Node* zone = stack.zone->get())
    if (const RollerStock roller = kind.stock(*zone)) *roller.rollon = true;
  carrier.stopAllRoutines();  // this one runs on to its end
  *stack.one = false;
  stack.unloaded(carrier, kind);
}

}  // namespace gy::unloading
