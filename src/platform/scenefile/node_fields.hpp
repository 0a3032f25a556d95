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
//
// After them come the fields the facilities add to the scene's registry (TypeRegistry::
// addNodeField): ui's `text`, read only, the first text label at or below the node.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.hpp"

namespace gy {

// The node's own fields, then those the registry's facilities add, in the order a scene file's
// keys are applied in.
std::vector<const NodeField*> nodeFields(const TypeRegistry& types);
const NodeField* findNodeField(const TypeRegistry& types, std::string_view name);
// "name, tag, active, ..." for messages; the writable ones only when asked.
std::string nodeFieldNames(const TypeRegistry& types, bool writableOnly);

}  // namespace gy
