#include "platform/ui/tap_outside.hpp"

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/overlay.hpp"

namespace gy {

void TapOutside::describe(TypeBuilder<TapOutside>& t) {
  t.field("button", &TapOutside::button);
}

void TapOutside::onDisable() {
  armed_ = false;
}

void TapOutside::update() {
  const Input* input = scene().findService<Input>();
  const Overlay* overlay = scene().findService<Overlay>();
  const Image* panel = node().getComponent<Image>();
  if (!input || !overlay || !panel) return;
  const glm::vec2 at = input->pointerPosition();
  const bool outside = !panel->screenRect().contains(at) && !overlay->isOverElement(at);
  if (input->pointerPressed()) armed_ = outside;
  if (!input->pointerReleased()) return;
  const bool tapped = armed_ && outside;
  armed_ = false;
  if (Button* close = button.get(); tapped && close) close->click();
}

}  // namespace gy
