/*
 * Scales a canvas node so that its layout pixels fit the real screen, and registers it with the
 * scene's Overlay while enabled. Only an outermost canvas in screen mode is fitted and added;
 * nested and world canvases keep their own scale.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/ui/overlay.hpp"
#include "platform/ui/screen_anchor.hpp"

namespace gy {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceWidth", &Canvas::referenceWidth)
      .field("referenceHeight", &Canvas::referenceHeight)
      .field("match", &Canvas::match)
      .field("renderMode", &Canvas::renderMode)
      .checked([](const Canvas& c) -> std::optional<std::string> {
        if (c.renderMode == "screen" || c.renderMode == "world") return std::nullopt;
        return "expects \"screen\" or \"world\", got \"" + c.renderMode + "\"";
      });
}

const Canvas* Canvas::topOf(const Node& node) {
  const Canvas* top = nullptr;
  for (const Node* n = &node; n; n = n->parent())
    if (const Canvas* c = n->getComponent<Canvas>()) top = c;
  return top;
}

float Canvas::scaleFor(glm::vec2 screen) const {
  if (referenceWidth <= 0.0f || referenceHeight <= 0.0f) return 1.0f;
  const float m = std::clamp(match, 0.0f, 1.0f);
  // A 540 x 1200 screen with match 0 gives (540 / 1080)^1 * 1 = 0.5 at the default reference.
  return std::pow(screen.x / referenceWidth, 1.0f - m) * std::pow(screen.y / referenceHeight, m);
}

bool Canvas::isNested() const {
  return node().parent() && node().parent()->getComponentInParent<Canvas>() != nullptr;
}

void Canvas::fitScreen() {
  if (isNested() || !isScreen()) return;
  const glm::vec2 screen = Screen::sizeOf(scene());
  const float scale = scaleFor(screen);
  node().setLocalScale(glm::vec3(scale));
  // The layout pixels the screen has above the reference's height, for the anchored elements.
  const float extra = scale > 0.0f ? screen.y / scale - referenceHeight : 0.0f;
  for (Node* child : node().children())
    if (ScreenAnchor* anchor = child->getComponent<ScreenAnchor>()) anchor->place(extra);
}

void Canvas::onEnable() {
  // Fitted here too, so that components starting this frame already read the right scale.
  fitScreen();
  if (Overlay* overlay = scene().findService<Overlay>(); overlay && !isNested() && isScreen())
    overlay->addCanvas(*this);
}

void Canvas::onDisable() {
  // Not tied to mode or nesting, since either may have changed after onEnable.
  if (Overlay* overlay = scene().findService<Overlay>()) overlay->removeCanvas(*this);
}

}  // namespace gy
