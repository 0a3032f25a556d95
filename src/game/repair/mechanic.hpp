#pragma once
// The mechanic role of the player character. What walking needs of it: whether the character
// holds a repair item (it walks with the carry animations then).

#include "platform/core/component.hpp"

namespace gy {

class mechanic : public Component {
  GY_COMPONENT(mechanic, Component)

 public:
  bool carry = false;
};

}  // namespace gy
