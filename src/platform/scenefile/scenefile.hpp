#pragma once
// Scene files: the factory as JSON, loaded into the nodes, components and field values of a Scene.
//
// [SECTION] The format
//
//   {
//     "templates": [ NODE, ... ],            models the game clones; never live themselves
//     "nodes":     [ NODE or INSTANCE, ... ] the live scene roots
//   }
//
// Both keys are optional; no other key is allowed anywhere unless listed here. Files may hold
// // and /* */ comments.
//
// NODE (only "name" is required):
//   { "name": "towtruck", "tag": "tow", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "type": "RigidBody", "isKinematic": true, "mass": 2 }, ... ],
//     "children": [ NODE or INSTANCE, ... ] }
//   The transform is local to the parent; "rotation" is in Euler degrees (about z, then x, then y).
//   A name is not empty, is not "." or "..", and holds no '/' or '@'. A path takes the first
//   child of a name, so siblings that references reach should have names of their own.
//   A component names its class in "type" (as registered in the TypeRegistry); every other key is
//   one of its reflected fields, base-class fields included ("type" is therefore no field name).
//   Fields not named keep the constructor's defaults.
//
// INSTANCE: a clone of a template with overrides, so that a row of customers is a line each:
//   { "instance": "customer", "name": "customer3", "position": [4, 0, 2],
//     "set": { "@customer.speed": 2.5, "head/hat@Hat.color": "red", "@Collider[1].radius": 0.5 },
//     "components": [ ...added after the template's... ],
//     "children": [ ...added after the template's... ] }
//   "name" defaults to the template's name; "tag", "active" and the transform, when given,
//   replace the template root's. Each "set" key is a selector "path@Type.field" or
//   "path@Type[k].field": the path is relative to the instance root (empty: the root itself), and
//   Type[k] is the k-th component (from 0) on that node whose class is Type or derives from it.
//   "set" is applied last, so it also reaches the instance's added children and components.
//   An instance may stand wherever a node may, inside templates too, but not as a template's
//   root. It may name a template defined later in the file, or one the Scene held before the
//   load; a template that contains an instance of itself is an error.
//
// FIELD VALUES, by the field's kind:
//   bool           true or false
//   int            an integral number: 2, -3, 4.0 (not 2.5)
//   float          any number
//   string         "text"
//   vec3           [x, y, z]
//   rotation       [ex, ey, ez] in Euler degrees
//   list           [ element, ... ], each element by the list's element kind (no lists of lists)
//   node ref       { "node": PATH }, { "template": "name" } (the template's root node), or null
//   component ref  { "node": PATH, "component": "Type", "index": k }, the same with "template"
//                  in place of "node", or null. "component" defaults to the field's own class and
//                  "index" to 0: the k-th component on that node whose class is Type or derives
//                  from it. It must fit the field's class.
//   PATH is absolute from the live scene roots ("factory/line/roller") unless it is "." or ".."
//   or starts with "./" or "../": then it is relative to the node that holds the component (each
//   ".." one step up). Inside a template, reach the template's own nodes by relative paths: each
//   clone's references then point into that clone. Absolute paths always name live nodes.
//
// [SECTION] Loading
//
// Two passes. First every node and component is created: templates (each before its first
// instance), then the live nodes; components take their constructor defaults, then the plain
// values of the file, and instances their overrides. Then every reference resolves. A clone
// resolves the references it copied from its template against its own nodes, so relative
// references land inside the clone wherever it sits; the template itself resolves them too, for
// the clones the game makes at run time (Scene::instantiate remaps those).
//
// The load stops at the first error and throws SceneFileError, whose message names the file, the
// node path, the component and the field that are at fault, for example:
//   assets/factory.json: node "factory/truck": component "RigidBody": field "mass": expects a
//   number, got a string
// Nodes inside templates read `template node "customer/head"`. Bad JSON gives nlohmann's line
// and column; a key that appears twice in one object is an error too (loadSceneFile only).
//
// CONTRACT: load into a Scene that is not live yet. The loader never calls makeLive, so nothing
// runs while it loads. On an error the Scene is left half-filled: discard it, never make it live.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/reflect.hpp"
#include "platform/core/scene.hpp"

namespace gy {

class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and loads `file`; its path as given starts every message.
void loadSceneFile(Scene& scene, const std::filesystem::path& file, const TypeRegistry& types);
// Loads an already parsed document; `sourceName` starts every message.
void loadSceneJson(Scene& scene, const nlohmann::json& doc, std::string_view sourceName,
                   const TypeRegistry& types);

// [SECTION] Value conversions, shared by the loader and the scenario runner

// How messages name things: "name" in quotes, and the kind of a JSON value ("a string").
std::string inQuotes(std::string_view s);
const char* jsonKindName(const nlohmann::json& j);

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

// The index-th component of `node` (from 0) whose class is `type` or derives from it.
Component* findComponent(const Node& node, std::string_view type, std::size_t index = 0);

}  // namespace gy
