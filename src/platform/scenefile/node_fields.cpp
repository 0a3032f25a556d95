#include "platform/scenefile/node_fields.hpp"

#include <array>

#include "platform/core/node.hpp"

namespace gy {

namespace {

// Leaving out the setter is what makes a field read-only, since writable() tests for null.
NodeField make(std::string_view name, ValueKind kind, Value (*get)(const Node&),
               void (*set)(Node&, const Value&) = nullptr) {
  NodeField f;
  f.info.name = name;
  f.info.kind = kind;
  f.get = get;
  f.set = set;
  return f;
}

// The value must already hold a string; the pointer from as() is not checked. The other setters
// rely on their kinds in the same way.
const std::string& str(const Value& v) {
  return *v.as<std::string>();
}

// The order is the order a scene file's keys are applied in: the world pose before the local one,
// so that a node given both ends at the local pose.
const std::array<NodeField, 11>& table() {
  static const std::array<NodeField, 11> fields{
      make(
          "name", ValueKind::String, [](const Node& n) -> Value { return n.name(); },
          [](Node& n, const Value& v) { n.setName(str(v)); }),
      make(
          "tag", ValueKind::String, [](const Node& n) -> Value { return n.tag(); },
          [](Node& n, const Value& v) { n.setTag(str(v)); }),
      make(
          "active", ValueKind::Bool, [](const Node& n) -> Value { return n.activeSelf(); },
          [](Node& n, const Value& v) { n.setActive(*v.as<bool>()); }),
      make(
          "position", ValueKind::Vec3, [](const Node& n) -> Value { return n.position(); },
          [](Node& n, const Value& v) { n.setPosition(*v.as<glm::vec3>()); }),
      make(
          "rotation", ValueKind::Rotation, [](const Node& n) -> Value { return n.rotation(); },
          [](Node& n, const Value& v) { n.setRotation(*v.as<glm::quat>()); }),
      make(
          "localPosition", ValueKind::Vec3,
          [](const Node& n) -> Value { return n.localPosition(); },
          [](Node& n, const Value& v) { n.setLocalPosition(*v.as<glm::vec3>()); }),
      make(
          "localRotation", ValueKind::Rotation,
          [](const Node& n) -> Value { return n.localRotation(); },
          [](Node& n, const Value& v) { n.setLocalRotation(*v.as<glm::quat>()); }),
      make(
          "localScale", ValueKind::Vec3, [](const Node& n) -> Value { return n.localScale(); },
          [](Node& n, const Value& v) { n.setLocalScale(*v.as<glm::vec3>()); }),
      make("visible", ValueKind::Bool,
           [](const Node& n) -> Value { return n.activeInHierarchy(); }),
      make("childCount", ValueKind::Int,
           [](const Node& n) -> Value { return static_cast<int>(n.childCount()); }),
      make("parent", ValueKind::NodeRef,
           [](const Node& n) -> Value { return NodeRef(n.parent()); }),
  };
  return fields;
}

}  // namespace

std::vector<const NodeField*> nodeFields(const TypeRegistry& types) {
  std::vector<const NodeField*> out;
  out.reserve(table().size() + types.nodeFields().size());
  for (const NodeField& f : table())
    out.push_back(&f);
  for (const NodeField& f : types.nodeFields())
    out.push_back(&f);
  return out;
}

const NodeField* findNodeField(const TypeRegistry& types, std::string_view name) {
  for (const NodeField& f : table())
    if (f.info.name == name) return &f;
  for (const NodeField& f : types.nodeFields())
    if (f.info.name == name) return &f;
  return nullptr;
}

std::string nodeFieldNames(const TypeRegistry& types, bool writableOnly) {
  std::string out;
  for (const NodeField* f : nodeFields(types)) {
    if (writableOnly && !f->writable()) continue;
    if (!out.empty()) out += ", ";
    out += f->info.name;
  }
  return out;
}

}  // namespace gy
