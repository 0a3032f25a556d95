#pragma once
// A button: a press and a release over its node's Image (or any Graphic on the node or below it)
// clicks it, which calls the reflected operation `operation` on `target`. The Overlay watches the
// pointer for that each frame.

#include <optional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace gy {

class Button : public Component {
  GY_COMPONENT(Button, Component)

 public:
  Ref<Component> target;
  std::string operation;
  bool interactable = true;

  // Calls `operation` on `target` (as Component::call: a routine of that name is started), only
  // while the button is interactable, enabled and shown. A target that is gone does nothing. An
  // operation the target lacks, or a button that would end up clicking itself, is refused when
  // the scene loads; set later by code, it is reported in the scene's log.
  void click();
  bool canClick() const { return interactable && isActiveAndEnabled(); }

 private:
  std::optional<std::string> checkOperation() const;

  bool clicking_ = false;  // inside click(): a chain of buttons that comes back stops here
};

}  // namespace gy
