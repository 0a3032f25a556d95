#pragma once
// A button: a press and a release over its node's Image (or any Graphic on the node or below it)
// clicks it, which calls the reflected operation `operation` on `target`. The Overlay watches the
// pointer for that each frame.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace gy {

class Button : public Component {
  GY_COMPONENT(Button)

 public:
  Ref<Component> target;
  std::string operation;
  bool interactable = true;

  // Calls `operation` on `target` (as Component::call: a routine of that name is started), only
  // while the button is interactable, enabled and shown. A target that is gone does nothing; an
  // operation the target lacks is a scene error and is reported on stderr.
  void click();
  bool canClick() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace gy
