#pragma once
// Spins its node about the node's own up axis while enabled.

#include "platform/core/component.hpp"

namespace gy {

class Spin : public Component {
  GY_COMPONENT(Spin, Component)

 public:
  float degreesPerSecond = 30.0f;

  void update() override;
};

}  // namespace gy
