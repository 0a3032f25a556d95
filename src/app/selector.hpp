#pragma once
// Selectors of the scenario runner:
//   #name           the node of that unique name
//   #name/a/b       the node at that path below it
//   $tag            the first node with that tag in hierarchy order; $tag[k] the k-th from 0
//   @type           the first component of that type in hierarchy order; @type[k] the k-th from 0
//   #name@type      the first component of that type on that node; #name@type[k] the k-th
//   $tag@type[k]    the same on a tagged node
// A field path is "SELECTOR.field". A node answers the fields of the node table
// (platform/scenefile/node_fields.hpp: position and rotation world, localPosition, localRotation
// and localScale local, text...); a component answers enabled, node (its node's name) and every
// reflected field, and an animation controller its parameters by name.

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gy {

class Scene;
class Node;
class Component;
namespace prefs {
class Store;
}

// A mistake in the script itself.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldPath {
  std::string selector;
  std::string field;
};
FieldPath splitFieldPath(std::string_view path);

struct Target {
  Node* node = nullptr;
  Component* component = nullptr;  // null for a node selector
};
Target resolveSelector(const Scene& scene, std::string_view selector);
// The node a selector names: the node itself, or a component's node.
Node& nodeOf(const Target& target);

nlohmann::json readField(const Scene& scene, std::string_view path);
// "prefs.KEY" as the store holds it (null when it holds no value), else a field path as readField
// reads it.
nlohmann::json readValue(const Scene& scene, const prefs::Store& store, std::string_view key);
void writeField(const Scene& scene, std::string_view path, const nlohmann::json& value);
// Sets the saved key `name` (uncommitted) as a script's "prefs" does: an integer key takes a whole
// number within int, a float key a finite number within float; anything else is refused.
void writePref(prefs::Store& store, std::string_view name, const nlohmann::json& value);
// "prefs.KEY" as writePref sets it, else a field path as writeField sets it.
void writeValue(const Scene& scene, prefs::Store& store, std::string_view key,
                const nlohmann::json& value);

}  // namespace gy
