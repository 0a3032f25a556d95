#pragma once
// Closes a panel when the player taps beside it: a press and a release, both outside the panel's
// own Image and over no other element, while the panel shows, click its close button (which
// stays, and still closes it too). A press made before the panel showed (the drag that walked the
// character into the panel's zone) never closes it.

#include "platform/core/component.hpp"

namespace gy {

class Button;

class TapOutside : public Component {
  GY_COMPONENT(TapOutside, Component)

 public:
  Ref<Button> button;  // the panel's close button

  void update() override;
  void onDisable() override;

 private:
  bool armed_ = false;  // the pointer went down outside while the panel showed
};

}  // namespace gy
