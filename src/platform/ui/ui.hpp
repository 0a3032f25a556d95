#pragma once
// The screen overlay: canvases, images, text labels, buttons and the Overlay facility.

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/overlay.hpp"
