/*
 * Feeds the scene loader broken documents and checks that each is refused with a SceneFileError
 * whose text leads the reader to the fault. A table of small documents runs through one loop,
 * which looks for expected fragments in each message. Separate tests then pin one message in full,
 * check the operations that buttons name, and try to load into a scene that is already live. The
 * documents are parsed from strings in memory, and the last argument of loadSceneJson supplies the
 * file name that messages start with. Component types must be registered on the scene before
 * loading, since the documents refer to them by name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/scenefile/values.hpp"
#include "platform/ui/ui.hpp"
#include "probes.hpp"

namespace gy::test {
namespace {

// One row of the table: a document with a fault and the fragments its message must hold. A second
// component of a type is named with its index, so a bad "on" in the second Gauge of a node is
// reported under "Gauge[1]", while the first is plain "Gauge". Nodes are named by their path from
// the root, as in "a/b", and a child that has no usable name yet is given by its position, as in
// "child 0". A fault in an instance's "set" is reported in one of two ways: a selector that
// matches nothing is quoted itself, while a value of the wrong kind names the node and field it
// was meant for.
struct BadScene {
  // Shown through SCOPED_TRACE, so a failure inside the shared loop says which row it belongs to.
  const char* what;
  // Must be well-formed JSON: a syntax error would throw from nlohmann's parser, which the handler
  // for SceneFileError does not catch, and the remaining rows would not run.
  const char* json;
  // The fragments are searched for separately and in no fixed order, so a row can leave out the
  // parts of the message it is not about. To check the order, put the neighbouring parts into one
  // fragment, as the row for "Gaug" does with its node, component and problem.
  std::vector<std::string> parts;  // each must appear in the message
};

// One small scene per fault. "a" holds a Marker, "a/b" a Gauge and a Linker.
const BadScene kBadScenes[] = {
    // The file's shape.
    {"unknown top-level key", R"({"nodez": []})", {"bad.json: unknown key \"nodez\""}},
    {"nodes not a list", R"({"nodes": {}})", {"bad.json: nodes: expects a list, got an object"}},
    {"unknown node key",
     R"({"nodes": [{"name": "a", "positon": [0, 0, 0]}]})",
     {"node \"a\": unknown key \"positon\""}},
    {"set on a plain node",
     R"({"nodes": [{"name": "a", "set": {}}]})",
     {"node \"a\": unknown key \"set\""}},
    {"node without a name",
     R"({"nodes": [{"name": "a", "children": [{"tag": "x"}]}]})",
     {"node \"a\": child 0: needs a \"name\""}},
    {"name with a slash", R"({"nodes": [{"name": "a/b"}]})", {"nodes[0]", "\"a/b\" holds '/'"}},
    {"bad position",
     R"({"nodes": [{"name": "a", "position": [1, 2]}]})",
     {"node \"a\": \"position\" expects a vector [x, y, z], got a list of 2"}},
    {"read-only node key",
     R"({"nodes": [{"name": "a", "visible": true}]})",
     {"node \"a\": \"visible\" can only be read (a node's keys: name, tag, active, position"}},
    {"old scale key",
     R"({"nodes": [{"name": "a", "scale": [1, 1, 1]}]})",
     {"node \"a\": unknown key \"scale\""}},
    {"bad active flag",
     R"({"nodes": [{"name": "a", "active": 1}]})",
     {"node \"a\": \"active\" expects a bool, got a number"}},

    // Components and fields.
    {"unknown component type",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gaug"}]}]})",
     {"node \"a\": component \"Gaug\": unknown component type"}},
    {"component without a type",
     R"({"nodes": [{"name": "a", "components": [{"count": 1}]}]})",
     {"node \"a\": component 0: needs a \"type\""}},
    {"unknown field",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "cout": 1}]}]})",
     {"node \"a\": component \"Gauge\": no field \"cout\""}},
    {"second component of a type",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge"}, {"type": "Gauge", "on": 1}]}]})",
     {"component \"Gauge[1]\": field \"on\": expects a bool, got a number"}},
    {"bool given a number",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "on": 1}]}]})",
     {"field \"on\": expects a bool, got a number"}},
    {"int given a fraction",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "count": 2.5}]}]})",
     {"field \"count\": expects an integer, got 2.5"}},
    {"int given a string",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "count": "3"}]}]})",
     {"field \"count\": expects an integer, got a string"}},
    {"int too large",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "count": 3000000000}]}]})",
     {"field \"count\": the integer 3000000000 is too large"}},
    {"string given a number",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "label": 3}]}]})",
     {"field \"label\": expects a string, got a number"}},
    {"vector holding a string",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "offset": [1, "2", 3]}]}]})",
     {"field \"offset\": expects a vector [x, y, z], got a list holding a string"}},
    {"rotation given a number",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "turn": 90}]}]})",
     {"field \"turn\": expects a rotation (Euler degrees [x, y, z]), got a number"}},
    {"list element of the wrong kind",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "steps": [1, "two"]}]}]})",
     {"field \"steps\": element 1: expects an integer, got a string"}},

    // References.
    {"node reference given a string",
     R"({"nodes": [{"name": "a", "components": [{"type": "Linker", "target": "a"}]}]})",
     {"node \"a\": component \"Linker\": field \"target\": expects a node reference, got a "
      "string"}},
    {"reference to no node",
     R"({"nodes": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Linker", "target": {"node": "a/c"}}]}]}]})",
     {"node \"a/b\": component \"Linker\": field \"target\": no node \"a/c\""}},
    {"relative reference above the root",
     R"({"nodes": [{"name": "a", "components": [{"type": "Linker", "target": {"node": "../x"}}]}]})",
     {"field \"target\": no node \"../x\""}},
    {"reference to no template",
     R"({"nodes": [{"name": "a", "components": [{"type": "Linker", "model": {"template": "ghost"}}]}]})",
     {"field \"model\": no template \"ghost\""}},
    {"node reference with a component",
     R"({"nodes": [{"name": "a", "components": [{"type": "Linker", "target": {"node": "a", "component": "Linker"}}]}]})",
     {"field \"target\": the field holds a node"}},
    {"reference with an unknown key",
     R"({"nodes": [{"name": "a", "components": [{"type": "Linker", "target": {"nod": "a"}}]}]})",
     {"field \"target\": a reference has no key \"nod\""}},
    {"component of the wrong type",
     R"({"nodes": [{"name": "a", "components": [{"type": "Marker"}, {"type": "Linker", "gauge": {"node": "a", "component": "Marker"}}]}]})",
     {"node \"a\": component \"Linker\": field \"gauge\": expects a Gauge, got a Marker"}},
    {"node without the component",
     R"({"nodes": [{"name": "a", "components": [{"type": "Linker", "gauge": {"node": "a"}}]}]})",
     {"field \"gauge\": node \"a\" has no component \"Gauge\""}},
    {"component index past the last",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge"}, {"type": "Linker", "gauge": {"node": "a", "index": 1}}]}]})",
     {"field \"gauge\": node \"a\" has no component \"Gauge\" at index 1"}},
    {"list of references with a dangling one",
     R"({"nodes": [{"name": "a", "components": [{"type": "Gauge"}, {"type": "Linker", "gauges": [{"node": "a"}, {"node": "zz"}]}]}]})",
     {"field \"gauges\": element 1: no node \"zz\""}},
    {"relative reference leaving a template",
     R"({"templates": [{"name": "t", "components": [{"type": "Linker", "target": {"node": "../x"}}]}]})",
     {"template node \"t\": component \"Linker\": field \"target\": no node \"../x\""}},

    // Templates and instances.
    {"unknown template",
     R"({"nodes": [{"name": "a", "children": [{"instance": "ghost"}]}]})",
     {"node \"a\": child 0: no template \"ghost\""}},
    {"two templates of one name",
     R"({"templates": [{"name": "t"}, {"name": "t"}]})",
     {"templates[1]: a second template named \"t\""}},
    {"template root as an instance",
     R"({"templates": [{"name": "t"}, {"instance": "t", "name": "u"}]})",
     {"templates[1]: a template's root cannot be an instance"}},
    {"template inside itself",
     R"({"templates": [{"name": "t", "children": [{"name": "u", "children": [{"instance": "v"}]}]},
                       {"name": "v", "children": [{"instance": "t"}]}]})",
     {"template node \"v\": child 0: an instance of template \"t\" inside that template itself"}},
    {"instance key of a wrong kind",
     R"({"templates": [{"name": "t"}], "nodes": [{"instance": "t", "positon": [0, 0, 0]}]})",
     {"node \"t\": unknown key \"positon\""}},
    {"selector without a type",
     R"({"templates": [{"name": "t"}], "nodes": [{"instance": "t", "set": {"Gauge.count": 1}}]})",
     {"node \"t\": set \"Gauge.count\": no '@'"}},
    {"selector with a bad index",
     R"({"templates": [{"name": "t"}], "nodes": [{"instance": "t", "set": {"@Gauge[x].count": 1}}]})",
     {"set \"@Gauge[x].count\": a bad component index"}},
    {"selector matching no node",
     R"({"templates": [{"name": "t"}], "nodes": [{"instance": "t", "name": "i", "set": {"wheel@Gauge.count": 1}}]})",
     {"node \"i\": set \"wheel@Gauge.count\": no node \"wheel\" inside the instance"}},
    {"selector matching no component",
     R"({"templates": [{"name": "t", "children": [{"name": "w"}]}], "nodes": [{"instance": "t", "set": {"w@Gauge[1].count": 1}}]})",
     {"set \"w@Gauge[1].count\": node \"t/w\" has no component \"Gauge\" at index 1"}},
    {"selector matching no field",
     R"({"templates": [{"name": "t", "components": [{"type": "Gauge"}]}], "nodes": [{"instance": "t", "set": {"@Gauge.nope": 1}}]})",
     {"set \"@Gauge.nope\": component \"Gauge\" has no field \"nope\""}},
    {"override of the wrong kind",
     R"({"templates": [{"name": "t", "children": [{"name": "w", "components": [{"type": "Gauge"}]}]}],
         "nodes": [{"name": "row", "children": [{"instance": "t", "name": "i", "set": {"w@Gauge.count": "x"}}]}]})",
     {"node \"row/i/w\": component \"Gauge\": field \"count\": expects an integer, got a string"}},
    {"override reference to nothing",
     R"({"templates": [{"name": "t", "components": [{"type": "Linker"}]}],
         "nodes": [{"instance": "t", "set": {"@Linker.target": {"node": "./gone"}}}]})",
     {"node \"t\": component \"Linker\": field \"target\": no node \"./gone\""}},
};

// Runs the whole table. A row passes when loading throws a SceneFileError that starts with the
// file name and holds the row's fragments, and the scene is still not live afterwards.
TEST(SceneFileErrors, EachFaultNamesTheFileNodeComponentAndField) {
  for (const BadScene& c : kBadScenes) {
    SCOPED_TRACE(c.what);
    // A new scene for each row, so that nodes or templates left by a refused document cannot
    // affect the next one.
    Scene scene;
    registerProbeTypes(scene.types());
    try {
      loadSceneJson(scene, nlohmann::json::parse(c.json), "bad.json");
      // ADD_FAILURE records the failure and lets the loop go on, so one run reports every row that
      // loaded by mistake; FAIL would return from the test at the first.
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      const std::string message = e.what();
      // The file name has to come first, not merely appear somewhere in the text.
      EXPECT_TRUE(message.starts_with("bad.json: ")) << message;
      for (const std::string& part : c.parts)
        EXPECT_NE(message.find(part), std::string::npos) << message;
    }
    // Outside the try block, so it is checked whether the load threw or not.
    EXPECT_FALSE(scene.isLive());
  }
}

// Compares one message as a whole, which fixes the order of its parts and the separators between
// them; the table above only looks for fragments.
TEST(SceneFileErrors, TheMessageReadsFileNodeComponentFieldProblem) {
  Scene scene;
  registerProbeTypes(scene.types());
  // The Gauge sits on a child node so that the message has to show a path, "factory/truck", and
  // not just the node's own name.
  const auto doc = nlohmann::json::parse(R"({"nodes": [{"name": "factory", "children": [
      {"name": "truck", "components": [{"type": "Gauge", "level": "heavy"}]}]}]})");
  try {
    // The name is given with a directory in front and is expected back unchanged.
    loadSceneJson(scene, doc, "assets/factory.json");
    FAIL() << "loaded";
  } catch (const SceneFileError& e) {
    EXPECT_STREQ(e.what(),
                 "assets/factory.json: node \"factory/truck\": component \"Gauge\": field "
                 "\"level\": expects a number, got a string");
  }
}

// Operations bound by name in a file are checked once the scene has loaded and every reference
// is set.
TEST(SceneFileErrors, AButtonsOperationIsCheckedAtLoad) {
  // Each case supplies the members of one Button, on node "ui/b", as text to be placed in the
  // shared document below. Node "ui/c" holds a second Button that always clicks "ui/b". In the
  // last case "ui/b" clicks "ui/c" in return, so the chain runs b, c, b and closes. In the middle
  // case the target "." is the node that holds the button, so the loop is one step long.
  const struct {
    const char* what;
    const char* button;
    const char* says;
  } cases[] = {
      {"misspelt operation",
       R"("target": {"node": "lamp", "component": "Lamp"}, "operation": "glow")",
       "field \"operation\": Lamp on node \"lamp\" has no operation \"glow\""},
      {"clicks itself", R"("target": {"node": "."}, "operation": "click")",
       "field \"operation\": the button would click itself"},
      {"two that click each other", R"("target": {"node": "ui/c"}, "operation": "click")",
       "field \"operation\": the button starts a chain of clicks that comes back round"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    registerProbeTypes(scene.types());
    // The document uses Button next to Lamp, so the UI types are registered as well as the probe
    // types.
    registerUiTypes(scene.types());
    // The first piece ends after the Button's type and a comma, and the next begins with the
    // closing brace, so c.button must be a list of members with no braces and no comma at either
    // end. Wrapping the first literal in std::string is what makes + join text, since two
    // character pointers cannot be added.
    const std::string doc =
        std::string(R"({"nodes": [{"name": "lamp", "components": [{"type": "Lamp"}]},
        {"name": "ui", "children": [{"name": "b", "components": [{"type": "Button", )") +
        c.button + R"(}]}, {"name": "c", "components": [{"type": "Button",
          "target": {"node": "ui/b", "component": "Button"}, "operation": "click"}]}]}]})";
    try {
      loadSceneJson(scene, nlohmann::json::parse(doc), "bad.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      const std::string message = e.what();
      // In all three cases the fault must be pinned on "ui/b", even in the last one, where "ui/c"
      // is just as much part of the loop.
      EXPECT_NE(message.find("bad.json: node \"ui/b\": component \"Button\": "), std::string::npos)
          << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

// The document holds no nodes, so the refusal comes from the state of the scene and not from
// something in the file.
TEST(SceneFileErrors, ALiveSceneIsRefused) {
  Scene scene;
  registerProbeTypes(scene.types());
  // Has to come before the load: the other tests load into scenes that are not live yet.
  scene.makeLive();
  EXPECT_THROW(loadSceneJson(scene, nlohmann::json::parse(R"({"nodes": []})"), "late.json"),
               SceneFileError);
  // The refused load must not have added roots.
  EXPECT_TRUE(scene.roots().empty());
}

}  // namespace
}  // namespace gy::test
