#pragma once
// The fields of a node itself, one table for scene files and scripts, so that a name means the
// same thing in both: `position` and `rotation` are world, `localPosition`, `localRotation` and
// `localScale` local (rotations in Euler degrees). Some fields can only be read.
//
//   name, tag, active                    the node's own (active: shown, whatever its parents)
//   position, rotation                   world pose
//   localPosition, localRotation,        pose relative to the parent
//   localScale
//   visible                              read only: active in the hierarchy
//   childCount, parent                   read only
//   text                                 read only: the first text label at or below the node

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/reflect.hpp"

namespace gy {

class Node;

struct NodeField {
  FieldInfo info;  // the name, and the kind a value converts by; get and set work on a Node:
  Value (*get)(const Node&);
  void (*set)(Node&, const Value&);  // null for fields that can only be read
  bool writable() const { return set != nullptr; }
};

std::span<const NodeField> nodeFields();
const NodeField* findNodeField(std::string_view name);
// "name, tag, active, ..." for messages; the writable ones only when asked.
std::string nodeFieldNames(bool writableOnly);

}  // namespace gy
