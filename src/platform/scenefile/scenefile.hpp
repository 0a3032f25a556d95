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
//     "localPosition": [x, y, z], "localRotation": [ex, ey, ez], "localScale": [x, y, z],
//     "components": [ { "type": "RigidBody", "isKinematic": true, "mass": 2 }, ... ],
//     "children": [ NODE or INSTANCE, ... ] }
//   The node keys are the writable fields of the node table (node_fields.hpp), the same names a
//   scenario script reads and writes: "localPosition", "localRotation" and "localScale" are
//   relative to the parent, "position" and "rotation" are world (applied before the local keys).
//   Rotations are in Euler degrees (about z, then x, then y).
//   A name is not empty, is not "." or "..", and holds no '/' or '@'. A path takes the first
//   child of a name, so siblings that references reach should have names of their own.
//   A component names its class in "type" (as registered in the TypeRegistry); every other key is
//   one of its reflected fields, base-class fields included ("type" is therefore no field name),
//   or "enabled": false for a component that starts switched off ("enabled" is no field name
//   either; "set" takes "@Type.enabled" too).
//   Fields not named keep the constructor's defaults.
//
// INSTANCE: a clone of a template with overrides, so that a row of customers is a line each:
//   { "instance": "customer", "name": "customer3", "localPosition": [4, 0, 2],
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
//   structured     a JSON object or array, read by the field's own rules (an Animator's
//                  "states" and "clips", animator.hpp)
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
// LIMITS, so that no file can crash the game or stall it: a scene file holds at most
// kMaxSceneFileBytes (checked before it is read; only a regular file is read); the JSON nests at
// most kMaxSceneJsonDepth levels; a node lies at most kMaxNodeDepth levels below its root;
// templates instance each other at most kMaxTemplateNesting deep; a file makes at most
// kMaxSceneNodes nodes (templates and every clone counted); each class bounded by the registry
// (TypeRegistry::limit: the colliders) stays within its bound; every number a field takes lies
// within kMaxWorldValue of zero (values.hpp). Beyond a limit the load fails like any other mistake.
//
// CONTRACT: load into a Scene that is not live yet. The loader never calls makeLive, so nothing
// runs while it loads. On an error the Scene is left half-filled: discard it, never make it live.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace gy {
class Scene;
}

namespace gy {

inline constexpr std::uintmax_t kMaxSceneFileBytes = std::uintmax_t{64} << 20;
inline constexpr int kMaxSceneJsonDepth = 256;
inline constexpr std::size_t kMaxNodeDepth = 64;
inline constexpr std::size_t kMaxTemplateNesting = 32;
inline constexpr std::size_t kMaxSceneNodes = 20000;

class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and loads `file`, with the component classes of scene.types(); its path as given starts
// every message.
void loadSceneFile(Scene& scene, const std::filesystem::path& file);
// Parses and loads scene text (as read from a file named `sourceName`, which starts every
// message).
void loadSceneText(Scene& scene, std::string_view text, std::string_view sourceName);
// Loads an already parsed document; `sourceName` starts every message.
void loadSceneJson(Scene& scene, const nlohmann::json& doc, std::string_view sourceName);

}  // namespace gy
