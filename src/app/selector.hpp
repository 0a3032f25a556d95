#pragma once
// Selectors of the scenario runner:
//   #name           the node of that unique name
//   @type           the first component of that type in hierarchy order; @type[k] the k-th from 0
//   #name@type      the component of that type on that node
// A field path is "SELECTOR.field". A node answers active, visible, position, localPosition,
// rotation, tag, childCount, parent and name; a component answers enabled and every reflected
// field, and an animation controller its parameters by name.

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gy {

class Scene;
class Node;
class Component;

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
Node& nodeOf(const Target& target, std::string_view selector);

nlohmann::json readField(const Scene& scene, std::string_view path);
void writeField(const Scene& scene, std::string_view path, const nlohmann::json& value);

}  // namespace gy
