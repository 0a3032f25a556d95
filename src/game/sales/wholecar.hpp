#pragma once
// The finished car. What the joystick needs of it while the character drives it: the front wheel
// models it steers.

#include "platform/core/component.hpp"

namespace gy {

class wholecar : public Component {
  GY_COMPONENT(wholecar, Component)

 public:
  NodeRef wfl;  // front-left wheel
  NodeRef wfr;  // front-right wheel
};

}  // namespace gy
