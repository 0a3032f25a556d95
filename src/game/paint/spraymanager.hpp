#pragma once
// The paint line, for now only as the player hub calls it: the paint button starts a roll-in.
// The booth, the spraying and the payout come with the paint line; until then a roll-in is only
// counted.

#include "platform/core/component.hpp"

namespace gy {

class spraymanager : public Component {
  GY_COMPONENT(spraymanager, Component)

 public:
  int rollsstarted = 0;  // roll-ins asked for so far
  void startroll() { ++rollsstarted; }
};

}  // namespace gy
