#include "platform/ui/overlay.hpp"

#include <algorithm>

#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"

namespace gy {

namespace {
// Parents come before children and a later match overwrites `top`, so a child beats its parent and
// a later sibling an earlier one.
void hitBelow(const Node& n, glm::vec2 p, Graphic*& top) {
  if (!n.activeInHierarchy()) return;
  if (const Canvas* c = n.getComponent<Canvas>(); c && !c->isScreen()) return;  // in the world
  for (const auto& c : n.components())
    if (auto* g = c->as<Graphic>();
        g && g->raycastTarget && g->enabled() && g->screenRect().contains(p))
      top = g;
  for (const Node* child : n.children())
    hitBelow(*child, p, top);
}
}  // namespace

Graphic* Overlay::elementAt(glm::vec2 p) const {
  Graphic* top = nullptr;
  for (const Ref<Canvas>& c : canvases_)
    if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled())
      hitBelow(canvas->node(), p, top);
  return top;
}

bool Overlay::isPointerOverUI() const {
  const Input* input = scene_->findService<Input>();
  return input && isOverElement(input->pointerPosition());
}

Button* Overlay::buttonAt(glm::vec2 p) const {
  const Graphic* hit = elementAt(p);
  // A hit with no Button at or above it still blocks the buttons it covers.
  return hit ? hit->node().getComponentInParent<Button>() : nullptr;
}

void Overlay::addCanvas(Canvas& canvas) {
  const Ref<Canvas> ref(&canvas);
  if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end())
    canvases_.push_back(ref);
}

void Overlay::removeCanvas(Canvas& canvas) {
  std::erase(canvases_, Ref<Canvas>(&canvas));
}

void Overlay::run(Scene& scene) {
  if (!scanned_) {
    // Canvases enabled before this overlay was added never registered.
    scanned_ = true;
    scene.forEachNode([&](Node& n) {
      if (auto* c = n.getComponent<Canvas>();
          c && c->isActiveAndEnabled() && !c->isNested() && c->isScreen())
        addCanvas(*c);
    });
  }
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (const Ref<Canvas>& c : canvases_)
    c->fitScreen();

  Input* input = scene.findService<Input>();
  if (!input) return;
  if (input->pointerPressed()) armed_ = buttonAt(input->pointerPosition());
  if (input->pointerReleased()) {
    Button* released = buttonAt(input->pointerPosition());
    Button* armed = armed_.get();
    armed_ = Ref<Button>();
    if (armed && armed == released) {
      if (onClick_) onClick_(*armed);
      armed->click();
    }
  }
}

}  // namespace gy
