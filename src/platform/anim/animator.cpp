#include "platform/anim/animator.hpp"

namespace gy {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller);
}

Animator::Parameter* Animator::find(std::string_view name) {
  for (Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  return const_cast<Animator*>(this)->find(name);
}

void Animator::set(std::string_view name, Kind kind, bool value) {
  if (Parameter* p = find(name)) {
    p->kind = kind;
    p->value = value;
  } else {
    params_.push_back({std::string(name), kind, value});
  }
}

void Animator::setBool(std::string_view name, bool value) {
  set(name, Kind::Bool, value);
}

bool Animator::getBool(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->kind == Kind::Bool && p->value;
}

void Animator::setTrigger(std::string_view name) {
  set(name, Kind::Trigger, true);
}

void Animator::resetTrigger(std::string_view name) {
  set(name, Kind::Trigger, false);
}

bool Animator::isTriggerSet(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->kind == Kind::Trigger && p->value;
}

bool Animator::consumeTrigger(std::string_view name) {
  Parameter* p = find(name);
  if (!p || p->kind != Kind::Trigger || !p->value) return false;
  p->value = false;
  return true;
}

std::optional<bool> Animator::parameter(std::string_view name) const {
  const Parameter* p = find(name);
  return p ? std::optional<bool>(p->value) : std::nullopt;
}

void registerAnimTypes(TypeRegistry& types) {
  types.add<Animator>();
}

}  // namespace gy
