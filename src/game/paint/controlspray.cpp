#include "game/paint/controlspray.hpp"

#include <algorithm>

#include "game/feedback/cues.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/input/input.hpp"

namespace gy {

void controlspray::describe(TypeBuilder<controlspray>& t) {
  t.field("one", &controlspray::one);
}

namespace {
constexpr float kAboveFinger = 120.0f;  // pixels
constexpr float kGlide = 5.0f;          // share of the way a second
}  // namespace

ParticleEffect* controlspray::effect() const {
  return node().getComponentInChildren<ParticleEffect>(true);
}

// A job that ended mid-stroke hid the nozzle with the press still in hand.
void controlspray::onEnable() {
  one = false;
}

void controlspray::update() {
  const Input& input = scene().service<Input>();
  if (input.pointerHeld()) {
    holdCue(*this, Cue::spray);
    if (!one) {
      if (ParticleEffect* e = effect()) e->play();
      one = true;
    }
    if (const Camera* camera = Camera::main(scene())) {
      const glm::vec2 finger = input.pointerPosition();
      const float depth = camera->worldToScreen(node().position()).z;
      const glm::vec3 target = camera->screenToWorld({finger.x, finger.y + kAboveFinger, depth});
      const float share = std::clamp(kGlide * scene().clock().deltaTime(), 0.0f, 1.0f);
      node().setPosition(node().position() + (target - node().position()) * share);
    }
  }
  if (input.pointerReleased()) {
    if (ParticleEffect* e = effect()) e->stop();
    one = false;
  }
}

}  // namespace gy
