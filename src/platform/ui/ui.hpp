#pragma once
// The screen overlay: canvases, images, text labels, buttons and the Overlay facility.

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/overlay.hpp"
#include "platform/ui/screen_anchor.hpp"
#include "platform/ui/tap_outside.hpp"

namespace gy {
class TypeRegistry;
// Canvas, the graphics (Graphic itself for selectors: it is abstract), Button, ScreenAnchor and
// TapOutside.
void registerUiTypes(TypeRegistry& types);
}  // namespace gy
