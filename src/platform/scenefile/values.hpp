#pragma once
// The scene format's values, shared by the scene loader and the scenario runner: JSON to field
// values and back, references by path, and field selectors. The format itself is described in
// scenefile.hpp; the JSON text is read, and values are named in messages, by platform/json.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/reflect.hpp"
#include "platform/json/json_text.hpp"

namespace gy {

class Scene;
class Node;
class Component;

// What a reference object names, before it is looked up.
struct RefTarget {
  bool isTemplate = false;  // { "template": name } rather than { "node": path }
  std::string_view name;    // the path, or the template's name
};
// Finds the node a reference names, or returns nullptr.
using NodeFinder = std::function<Node*(const RefTarget&)>;

// Absolute paths from the scene's live roots, relative ones from `holder` (none without a
// holder), templates by name. The finder keeps references to both: they must outlive it.
NodeFinder sceneFinder(const Scene& scene, const Node* holder = nullptr);

// The Value that `field` takes for a JSON value, by the rules of the format above. On failure
// returns the message ("expects a number, got a string") and leaves `out` alone. With an empty
// finder every reference but null is refused.
std::optional<std::string> valueFromJson(const nlohmann::json& json, const FieldInfo& field,
                                         const NodeFinder& find, Value& out);
// valueFromJson, then the field's setter; on failure the field is unchanged.
std::optional<std::string> setFieldFromJson(Component& component, const FieldInfo& field,
                                            const nlohmann::json& json, const NodeFinder& find);

// A Value as JSON: bools, numbers and strings as such (floats by their shortest decimal form),
// vec3 as [x, y, z], rotations as Euler degrees [x, y, z] (each in 0..360, to 1e-3), node
// references as the node's name, component references as { "node": name, "component": type },
// empty or stale references as null, lists as arrays.
nlohmann::json valueToJson(const Value& value);

// [SECTION] Field selectors: "path@Type.field", "path@Type[k].field"

struct FieldSelector {
  std::string path;  // relative to some node; empty for that node itself
  std::string type;
  std::size_t index = 0;
  std::string field;
};
// On failure returns the message and leaves `out` alone.
std::optional<std::string> parseFieldSelector(std::string_view text, FieldSelector& out);
// The component part of any selector: "Type" or "Type[k]" (k from 0). On failure returns the
// message and leaves the outputs alone.
std::optional<std::string> parseComponentPart(std::string_view text, std::string& type,
                                              std::size_t& index);

// The index-th component of `node` (from 0) whose class is `type` (a class registered with the
// node's scene) or derives from it.
Component* findComponent(const Node& node, std::string_view type, std::size_t index = 0);
Component* findComponent(const Node& node, const TypeInfo& type, std::size_t index = 0);

}  // namespace gy
