#pragma once
// The spray nozzle, under the paint line's `spray` group. While the finger (or the first mouse
// button) is down, the nozzle's particle effect plays (started once a press) and the nozzle glides
// towards the point 120 pixels above the finger on the screen, at its own depth from the camera,
// covering a share of 5 x frame time of the way each frame; the frame the finger lifts, the effect
// stops. Shown again for a new job, the nozzle starts with no press in hand, so the first stroke
// of that job sprays.

#include "platform/core/component.hpp"

namespace gy {

class ParticleEffect;

class controlspray : public Component {
  GY_COMPONENT(controlspray, Component)

 public:
  bool one = false;  // the effect has been started for the current press

  void onEnable() override;
  void update() override;

 private:
  ParticleEffect* effect() const;
};

}  // namespace gy
