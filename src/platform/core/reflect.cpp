#include "platform/core/reflect.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/core/component.hpp"

namespace gy {

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      return "a bool";
    case ValueKind::Int:
      return "an integer";
    case ValueKind::Float:
      return "a number";
    case ValueKind::String:
      return "a string";
    case ValueKind::Vec3:
      return "a vector [x, y, z]";
    case ValueKind::Rotation:
      return "a rotation (Euler degrees [x, y, z])";
    case ValueKind::NodeRef:
      return "a node reference";
    case ValueKind::ComponentRef:
      return "a component reference";
    case ValueKind::List:
      return "a list";
    case ValueKind::Json:
      return "an object or array";
  }
  return "a value";
}

namespace {
template <class T>
constexpr const char* nameOfHeld() {
  if constexpr (std::is_same_v<T, std::monostate>)
    return "nothing";
  else if constexpr (std::is_same_v<T, bool>)
    return "a bool";
  else if constexpr (std::is_same_v<T, int>)
    return "an integer";
  else if constexpr (std::is_same_v<T, float>)
    return "a number";
  else if constexpr (std::is_same_v<T, std::string>)
    return "a string";
  else if constexpr (std::is_same_v<T, glm::vec3>)
    return "a vector";
  else if constexpr (std::is_same_v<T, glm::quat>)
    return "a rotation";
  else if constexpr (std::is_same_v<T, NodeRef>)
    return "a node reference";
  else if constexpr (std::is_same_v<T, ComponentHandle>)
    return "a component reference";
  else if constexpr (std::is_same_v<T, ValueList>)
    return "a list";
  else if constexpr (std::is_same_v<T, JsonText>)
    return "structured data";
  else
    static_assert(sizeof(T) == 0, "a value's alternative without a name");
}

const char* heldName(const Value& v) {
  return std::visit([](const auto& held) { return nameOfHeld<std::decay_t<decltype(held)>>(); },
                    v.data);
}
}  // namespace

// Always returns a message, such as "expects an integer, got a string", so a setter can return it
// directly.
std::optional<std::string> mismatch(ValueKind expected, const Value& v) {
  return std::string("expects ") + kindName(expected) + ", got " + heldName(v);
}

std::optional<std::string> FieldTraits<int>::set(int& out, const Value& v) {
  if (auto i = v.as<int>()) return out = *i, std::nullopt;
  // Whole floats are accepted: 3.0 becomes 3, while 3.5 is refused. The bound stays below 2^31, so
  // the cast cannot overflow, and NaN fails the floor comparison.
  if (auto f = v.as<float>(); f && std::floor(*f) == *f && std::abs(*f) < 2.1e9f)
    return out = static_cast<int>(*f), std::nullopt;
  return mismatch(kind, v);
}

std::optional<std::string> FieldTraits<float>::set(float& out, const Value& v) {
  if (auto f = v.as<float>()) return out = *f, std::nullopt;
  if (auto i = v.as<int>()) return out = static_cast<float>(*i), std::nullopt;
  return mismatch(kind, v);
}

std::optional<std::string> setComponentRef(ComponentHandle& out, const TypeInfo& type,
                                           const Value& v) {
  if (v.is<std::monostate>()) return out = ComponentHandle{}, std::nullopt;
  auto h = v.as<ComponentHandle>();
  if (!h) return mismatch(ValueKind::ComponentRef, v);
  Component* c = h->get();
  // A handle that resolves to no component skips the type test and is stored as it is.
  if (c && !c->is(type))
    return "expects a " + std::string(type.name) + ", got a " + std::string(c->type().name);
  out = *h;
  return std::nullopt;
}

// The nearest class wins, so a derived field hides a base field of the same name.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

// The chain is gathered from derived to base and then read backwards. Unlike findField, this also
// lists base fields that a derived name hides.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base)
    chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields)
      out.push_back(&f);
  return out;
}

// Compares addresses, not names, so a class must have a single TypeInfo.
bool TypeInfo::derivesFrom(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

void TypeRegistry::add(const TypeInfo& type) {
  // Only the name is copied; the table must outlive the registry. Adding a name again replaces the
  // earlier entry.
  types_[std::string(type.name)] = &type;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

}  // namespace gy
