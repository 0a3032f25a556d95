#pragma once
// An animation controller's parameters: bools and triggers by name. A controller has a handful,
// so they live in a small flat vector searched by name. A parameter exists from the first time it
// is set; reading one that was never set gives false.
//
// A trigger stays set until a transition consumes it (consumeTrigger) or it is reset.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"

namespace gy {

class Animator : public Component {
  GY_COMPONENT(Animator, Component)

 public:
  std::string controller;  // the controller's name in the game's assets (scene data)

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;

  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  // Clears a set trigger and says whether it was set: what a transition does when it fires.
  bool consumeTrigger(std::string_view name);

  // A bool's value or whether a trigger is set; nullopt for a name never set. For the scenario
  // runner and tests, which read parameters by name.
  std::optional<bool> parameter(std::string_view name) const;

  enum class Kind : std::uint8_t { Bool, Trigger };
  struct Parameter {
    std::string name;
    Kind kind;
    bool value;
  };
  const std::vector<Parameter>& parameters() const { return params_; }

 private:
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;
  void set(std::string_view name, Kind kind, bool value);

  std::vector<Parameter> params_;
};

void registerAnimTypes(TypeRegistry& types);

}  // namespace gy
