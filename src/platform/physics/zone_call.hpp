#pragma once
// A zone on the floor that works like a button: a body whose node carries `tag` entering the
// trigger collider of this node (a collider of the body's own node or of its parts) calls the
// reflected operation `operation` on `target`, as Component::call does (a routine of that name is
// started). Only while the component is enabled and its node shown; a target that is gone does
// nothing. An operation the target lacks is refused when the scene loads; set later by code, it
// is reported in the scene's log.

#include <optional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace gy {

class ZoneCall : public Component {
  GY_COMPONENT(ZoneCall, Component)

 public:
  Ref<Component> target;
  std::string operation;
  std::string tag = "Player";  // who steps in

  void onTriggerEnter(Collider& other) override;

 private:
  std::optional<std::string> checkOperation() const;
};

}  // namespace gy
