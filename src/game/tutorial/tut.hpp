#pragma once
// The tutorial's start state. The saved step "tut" (0 to 6) is advanced by whatever completes
// each step: the tow truck (boarding, the first roller zone), the first parked car and the hub's
// money zones. These two only set what shows when the game starts:
//   TUT          on the main camera: the first hint at step 0, the arrow hint at step 1 (the tow
//                truck shows and hides them as the steps advance);
//   tutactivate  on any node that waits for a step: hidden at start below it, never shown again
//                by itself (the hub shows its own expansion nodes when their step comes).

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;

class TUT : public Component {
  GY_COMPONENT(TUT, Component)

 public:
  LevelLoader levelLoader;
  Ref<Text> ftut;     // the first hint, shown at step 0
  NodeRef arrowshow;  // the step-1 hint arrow
  NodeRef arrowtext;  // the step-1 hint text

  void start() override;
};

class tutactivate : public Component {
  GY_COMPONENT(tutactivate, Component)

 public:
  int whichtoactivate = 0;  // the step from which the node shows
  LevelLoader levelLoader;

  void start() override;
};

}  // namespace gy
