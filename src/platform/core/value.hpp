#pragma once
// A reflected field's value, the currency of the scene loader, the scenario runner and clones.

#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/handle.hpp"

namespace gy {

struct Value;
using ValueList = std::vector<Value>;

// Structured data a field keeps as a whole (an animation controller's states and clips): the
// scene file's JSON object or array, held as its compact text so that the core needs no JSON
// library. The field's own conversion parses and checks it.
struct JsonText {
  std::string text;
  bool operator==(const JsonText&) const = default;
};

struct Value {
  using Data = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, glm::quat,
                            NodeRef, ComponentHandle, ValueList, JsonText>;
  Data data;

  Value() = default;
  template <class T>
  Value(T v) : data(std::move(v)) {}  // NOLINT: any alternative converts

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(data);
  }
  template <class T>
  const T* as() const {
    return std::get_if<T>(&data);
  }
};

// The kinds of field the reflection knows, for messages and for the loader's conversions.
enum class ValueKind : std::uint8_t {
  Bool,
  Int,
  Float,
  String,
  Vec3,
  Rotation,
  NodeRef,
  ComponentRef,
  List,
  Json  // structured data: a JSON object or array, given as such in the file
};

const char* kindName(ValueKind kind);

}  // namespace gy
