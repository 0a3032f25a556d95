#pragma once
// The hub on the player character through which the character meets the factory. For now it
// holds what the vehicles and the joystick share: whether the character sits in a vehicle, and
// which one.

#include "platform/core/component.hpp"

namespace gy {

class player : public Component {
  GY_COMPONENT(player, Component)

 public:
  bool cardrive = false;  // the character sits in a vehicle (set by the vehicles)
  NodeRef car;            // the vehicle the character boarded
};

}  // namespace gy
