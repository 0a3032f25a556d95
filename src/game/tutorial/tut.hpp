#pragma once
// The tutorial's hint nodes on the main camera, for now as the vehicles and the hub see them:
// the first hint and the step-1 arrow hint, which they show and hide as the steps advance.

#include "platform/core/component.hpp"

namespace gy {

class Text;

class TUT : public Component {
  GY_COMPONENT(TUT, Component)

 public:
  Ref<Text> ftut;     // the first hint, shown at step 0
  NodeRef arrowshow;  // the step-1 hint arrow
  NodeRef arrowtext;  // the step-1 hint text
};

}  // namespace gy
