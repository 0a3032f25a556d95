#pragma once
// The page's sound and vibration: the OpenAL device over Web Audio, started by the player's first
// touch (a browser keeps a page silent until then), and the phone's vibration motor.

#include <memory>

#include "platform/audio/device.hpp"

namespace gy {
class Scene;
}

namespace gy::web {

// Web Audio through emscripten's OpenAL, or the null device where the browser has none. Listens
// for the player's first touch, click or key to let the page's audio start.
std::unique_ptr<audio::AudioDevice> pageSound();

// Adds navigator.vibrate as the scene's Vibration, where the browser has it; call before the
// scene's first frame.
void addVibration(Scene& scene);

}  // namespace gy::web
