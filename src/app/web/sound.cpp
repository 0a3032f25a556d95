#include "app/web/sound.hpp"

#include <emscripten.h>

#include "platform/audio/openal/openal_device.hpp"
#include "platform/audio/vibration.hpp"
#include "platform/core/scene.hpp"

namespace gy::web {

namespace {

// Chrome and Safari let a page's audio start only inside the handler of a user gesture (a touch's
// end, a click, a key): each such event resumes the context until it runs. window.gearyardAudio()
// tells the context's state ("running", "suspended", or "none"), for the browser test.
// clang-format off: the bodies are JavaScript
EM_JS(void, gy_listen_for_first_touch, (), {
  var context = function() {
    return (typeof AL != 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
  };
  window.gearyardAudio = function() {
    var c = context();
    return c ? c.state : 'none';
  };
  var events = [ 'touchend', 'pointerup', 'mousedown', 'keydown' ];
  var resume = function() {
    var c = context();
    if (!c) return;
    if (c.state == 'running') {
      events.forEach(function(e) { window.removeEventListener(e, resume, true); });
      return;
    }
    c.resume();
  };
  events.forEach(function(e) { window.addEventListener(e, resume, true); });
});

EM_JS(int, gy_can_vibrate, (), { return typeof navigator.vibrate == 'function' ? 1 : 0; });
EM_JS(void, gy_vibrate, (int ms), { navigator.vibrate(ms); });
// clang-format on

class PageVibration final : public Vibration {
 protected:
  void buzz(int milliseconds) override { gy_vibrate(milliseconds); }
};

}  // namespace

std::unique_ptr<audio::AudioDevice> pageSound() {
  auto device = audio::OpenAlDevice::open();
  if (!device) return std::make_unique<audio::NullAudioDevice>();
  gy_listen_for_first_touch();
  return device;
}

void addVibration(Scene& scene) {
  if (gy_can_vibrate()) scene.addService<Vibration, PageVibration>();
}

}  // namespace gy::web
