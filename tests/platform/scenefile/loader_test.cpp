#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include "platform/core/math.hpp"

#include "platform/core/scene.hpp"
#include "platform/scenefile/node_fields.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/scenefile/values.hpp"
#include "probes.hpp"

namespace gy::test {
namespace {

// Starts from GEARYARD_SOURCE_DIR, so the data is looked up in the source tree and not relative to
// where the test is run.
std::filesystem::path dataFile(const char* name) {
  return std::filesystem::path(GEARYARD_SOURCE_DIR) / "tests/platform/scenefile/data" / name;
}

// Tolerates rounding, since positions pass through rotations and scales before they are compared.
bool near(glm::vec3 a, glm::vec3 b) {
  return glm::length(a - b) < 1e-5f;
}
// Compares by the angle between the two rotations instead of component by component; the tolerance
// is wider than the one for positions.
bool sameRotation(glm::quat a, glm::quat b) {
  return angleBetween(a, b) < 1e-3f;
}

// The fixture scene: templates, instances with overrides, nested children, every value kind.
struct FactoryScene : ::testing::Test {
  Scene scene;

  // Types are registered first because the file names them. An exception thrown by the load fails
  // the test before its body runs.
  void SetUp() override {
    registerProbeTypes(scene.types());
    loadSceneFile(scene, dataFile("factory.json"));
  }

  // Throws on a wrong path, so a test stops with the path in the message instead of going on with
  // a null pointer.
  Node& at(std::string_view path) {
    Node* n = scene.findPath(path);
    if (!n) throw std::runtime_error("no node " + std::string(path));
    return *n;
  }
  // Looks the component up by the registered name of T and casts it. The index counts components
  // that match that type, derived ones included: on "bill1" the Lamp is also Marker number 1.
  template <class T>
  T& comp(std::string_view path, std::size_t index = 0) {
    auto* c = findComponent(at(path), T::staticType().name, index)->template as<T>();
    if (!c) throw std::runtime_error("no component on " + std::string(path));
    return *c;
  }
};

TEST_F(FactoryScene, NodesKeepTheirHierarchyTagsFlagsAndLocalTransforms) {
  // ASSERT ends the test here if the count is off, which keeps the indexing below within bounds.
  ASSERT_EQ(scene.roots().size(), 4u);
  // The first and last roots are checked to show that roots keep the file's order.
  EXPECT_EQ(scene.roots()[0]->name(), "sellpoint");
  EXPECT_EQ(scene.roots()[3]->name(), "bill1");

  Node& sell = at("sellpoint");
  EXPECT_EQ(sell.tag(), "sellpoint");
  EXPECT_TRUE(near(sell.localPosition(), {10, 0, 5}));
  EXPECT_TRUE(sameRotation(sell.localRotation(), eulerToQuat({0, 90, 0})));

  Node& line = at("factory/line");
  EXPECT_FALSE(line.activeSelf());
  EXPECT_TRUE(near(line.localScale(), {2, 2, 2}));
  EXPECT_EQ(line.tag(), "Untagged") << "nodes without a tag keep the default";
  ASSERT_EQ(at("factory").childCount(), 2u);
  EXPECT_EQ(at("factory").child(1)->name(), "linker");
  EXPECT_EQ(at("factory/line/roller").components().size(), 2u);
}

TEST_F(FactoryScene, PlainFieldsOfEveryKindAreSetAndTheRestKeepTheirDefaults) {
  const Gauge& g = comp<Gauge>("factory/line");
  EXPECT_TRUE(g.on);
  EXPECT_EQ(g.count, -3);
  EXPECT_FLOAT_EQ(g.level, 2.0f) << "an integral number fits a float field";
  EXPECT_EQ(g.label, "line");
  EXPECT_TRUE(near(g.offset, {1, 2.5f, -3}));
  EXPECT_TRUE(sameRotation(g.turn, eulerToQuat({0, 90, 0})));
  EXPECT_EQ(g.steps, (std::vector<int>{1, 2, 3}));
  // Guards the access to points[1] below.
  ASSERT_EQ(g.points.size(), 2u);
  EXPECT_TRUE(near(g.points[1], {1, 1, 1}));

  const Gauge& plain = comp<Gauge>("factory/line/roller", 0);
  EXPECT_EQ(plain.count, 7);
  EXPECT_FLOAT_EQ(plain.level, 0.5f);
  EXPECT_EQ(plain.label, "gauge");
  EXPECT_EQ(comp<Gauge>("factory/line/roller", 1).count, 4) << "4.0 fits an int field";
}

TEST_F(FactoryScene, ReferencesOfEveryKindResolve) {
  const Linker& l = comp<Linker>("factory/linker");
  // References are compared by address, so a different node or component with equal contents would
  // not pass.
  EXPECT_EQ(l.target.get(), &at("factory/line/roller"));
  EXPECT_EQ(l.model.get(), scene.findTemplate("bill"));
  EXPECT_TRUE(l.model->isTemplate());
  EXPECT_EQ(l.gauge.get(), &comp<Gauge>("factory/line/roller", 1)) << "by index";
  EXPECT_EQ(l.marker.get(), &comp<Lamp>("sellpoint"))
      << "a Lamp is a Marker; the Marker before it is not a Lamp";
  ASSERT_EQ(l.route.size(), 3u);
  EXPECT_EQ(l.route[0].get(), &at("factory/line"));
  EXPECT_TRUE(l.route[1].empty()) << "null is an empty reference";
  EXPECT_EQ(l.route[2].get(), &at("sellpoint"));
  ASSERT_EQ(l.gauges.size(), 2u);
  EXPECT_EQ(l.gauges[0].get(), &comp<Gauge>("factory/line")) << "relative to the holder";
  EXPECT_EQ(l.gauges[1].get(), &comp<Gauge>("factory/line/roller", 1));
}

TEST_F(FactoryScene, NothingRunsAndTemplatesStayOutOfTheLiveScene) {
  EXPECT_FALSE(scene.isLive());
  ASSERT_EQ(scene.templates().size(), 3u);
  EXPECT_EQ(scene.templates()[0]->name(), "queue") << "templates keep the file's order";
  for (Node* t : scene.templates())
    EXPECT_TRUE(t->isTemplate());
  EXPECT_TRUE(scene.findTemplate("queue")->find("first/head")->isTemplate())
      << "an instance inside a template is part of the template";
  // Reads lives before and after makeLive: loading alone leaves it at 0, and afterwards it is 1 on
  // an active node but still 0 on a hidden node and in a template.
  EXPECT_EQ(comp<Gauge>("factory/line").lives, 0);

  scene.makeLive();
  EXPECT_EQ(comp<Gauge>("customers/customer1").lives, 1);
  EXPECT_EQ(comp<Gauge>("factory/line").lives, 0) << "the line is hidden";
  // The cast to a reference throws std::bad_cast if the first component is not a Gauge, so the
  // test cannot go on with a wrong object.
  auto& templ = dynamic_cast<Gauge&>(*scene.findTemplate("customer")->components()[0]);
  EXPECT_EQ(templ.lives, 0);
}

TEST_F(FactoryScene, InstancesCloneTheirTemplateWithOverrides) {
  Node& c1 = at("customers/customer1");
  Node& c2 = at("customers/customer2");
  EXPECT_EQ(c1.tag(), "customer");
  EXPECT_TRUE(c1.activeSelf());
  EXPECT_TRUE(near(c1.localPosition(), {1, 0, 0}));
  // The head's position comes from the template's child: cloning copies the whole subtree, not
  // just the root.
  EXPECT_TRUE(near(c1.find("head")->localPosition(), {0, 1.8f, 0}));
  EXPECT_EQ(comp<Gauge>("customers/customer1").count, 1);
  EXPECT_EQ(comp<Gauge>("customers/customer1/head").label, "head");

  // The second instance overrides tag, active flag, rotation and some fields, while the first
  // shows the same template's own tag and count.
  EXPECT_EQ(c2.tag(), "vip");
  EXPECT_FALSE(c2.activeSelf());
  EXPECT_TRUE(sameRotation(c2.localRotation(), eulerToQuat({0, 180, 0})));
  EXPECT_EQ(comp<Gauge>("customers/customer2").count, 5);
  EXPECT_EQ(comp<Gauge>("customers/customer2").label, "customer") << "fields not set stay";
  EXPECT_EQ(comp<Gauge>("customers/customer2/head").label, "bald");

  EXPECT_EQ(at("customers").child(2)->name(), "queue") << "the name defaults to the template's";
  auto& templ = dynamic_cast<Gauge&>(*scene.findTemplate("customer")->components()[0]);
  // Checked after both instances exist: customer2 has count 5 by now, so sharing a component with
  // the template would show up here.
  EXPECT_EQ(templ.count, 1) << "overrides leave the template alone";
}

TEST_F(FactoryScene, RelativeReferencesInATemplatePointIntoEachClone) {
  // Checks one customer, whichever way it came about. Its relative references must lead to nodes
  // and components under the given root, while the marker, an absolute reference, must be the same
  // Lamp for every customer.
  auto check = [&](Node& root, const Marker* marker) {
    // The path in the trace tells which of the customers failed, since they all go through this
    // lambda.
    SCOPED_TRACE(root.path());
    const Linker& l = *root.getComponent<Linker>();
    Node* head = root.find("head");
    EXPECT_EQ(l.target.get(), head);
    EXPECT_EQ(l.gauge.get(), head->getComponent<Gauge>());
    EXPECT_EQ(l.marker.get(), marker) << "absolute references reach the live scene";
    ASSERT_EQ(l.route.size(), 2u);
    EXPECT_EQ(l.route[0].get(), &root);
    EXPECT_EQ(l.route[1].get(), root.find("head/hat"));
    ASSERT_EQ(l.gauges.size(), 2u);
    EXPECT_EQ(l.gauges[0].get(), root.getComponent<Gauge>());
    EXPECT_EQ(l.gauges[1].get(), head->getComponent<Gauge>());
  };
  const Lamp* lamp = &comp<Lamp>("sellpoint");
  check(*scene.findTemplate("customer"), lamp);  // the template itself, for the game's clones
  check(at("customers/customer1"), lamp);
  // These two are instances nested in an instance of "queue", so their references have to be
  // redirected through two levels of cloning.
  check(at("customers/queue/first"), lamp);
  check(at("customers/queue/second"), lamp);
  // The same nested customer, but inside the "queue" template itself, where references must stay
  // within the template.
  check(*scene.findTemplate("queue")->find("second"), lamp);
  // A reference can also point upwards: the hat, two levels down, leads back to the root of its
  // own customer.
  EXPECT_EQ(comp<Linker>("customers/customer1/head/hat").target.get(), &at("customers/customer1"));
  EXPECT_EQ(comp<Gauge>("customers/queue/second/head").label, "second head");

  // A clone the game makes at run time.
  Node& later = scene.instantiate(*scene.findTemplate("customer"), &at("customers"));
  check(later, lamp);
}

TEST_F(FactoryScene, OverridesReplaceTheTemplatesReferences) {
  EXPECT_EQ(comp<Linker>("customers/customer2/head/hat").target.get(), &at("factory/line"));
  // An override can also clear a reference: the template's own marker is the Lamp on "sellpoint",
  // as the test above checks.
  EXPECT_TRUE(comp<Linker>("customers/customer2").marker.handle().empty());
  EXPECT_EQ(comp<Linker>("customers/customer2").target.get(),
            at("customers/customer2").find("head"))
      << "the fields not set keep the clone's own references";
}

TEST_F(FactoryScene, InstancesAddComponentsAndChildrenThatSetReaches) {
  Node& bill = at("bill1");
  EXPECT_TRUE(near(bill.localScale(), {0.5f, 0.5f, 0.5f}));
  // The three are a Gauge, a Marker and a Lamp. The Lamp also counts as a Marker, so Marker
  // indexes 0 and 1 are both valid here.
  ASSERT_EQ(bill.components().size(), 3u);
  EXPECT_EQ(comp<Gauge>("bill1").label, "added");
  EXPECT_EQ(comp<Marker>("bill1", 0).id, 1);
  EXPECT_EQ(comp<Lamp>("bill1").id, 9) << "@Marker[1] is the second Marker, the Lamp";
  // The child "extra" is named in the instance and not in the template, so overrides have to be
  // applied after the instance's own children are added.
  EXPECT_EQ(comp<Gauge>("bill1/extra").label, "reached");
}

// A node's keys mean what the same names mean in a script: position and rotation are world.
TEST(SceneFile, WorldAndLocalPoseKeys) {
  // No probe types are registered, since the document has no components.
  Scene scene;
  const auto doc = nlohmann::json::parse(R"({"nodes": [{"name": "line",
      "localPosition": [10, 0, 0], "localRotation": [0, 90, 0], "localScale": [2, 2, 2],
      "children": [
        {"name": "world", "position": [10, 0, 4], "rotation": [0, 90, 0]},
        {"name": "local", "localPosition": [0, 0, 1], "localRotation": [0, 90, 0]},
        {"name": "both", "position": [50, 0, 0], "localPosition": [1, 0, 0]}]}]})");
  loadSceneJson(scene, doc, "pose.json");
  Node& world = *scene.findPath("line/world");
  EXPECT_TRUE(near(world.position(), {10, 0, 4}));
  // The parent stands at x = 10, turned 90 degrees about y and scaled by 2. The child's offset (0,
  // 0, 4) turns back to (-4, 0, 0) and is halved to (-2, 0, 0).
  EXPECT_TRUE(near(world.localPosition(), {-2, 0, 0})) << "4 units along the turned, doubled x";
  // Parent and child have the same world rotation, so nothing is left over locally.
  EXPECT_TRUE(sameRotation(world.localRotation(), glm::quat(1, 0, 0, 0)));
  Node& local = *scene.findPath("line/local");
  // The other direction: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and is added to the
  // parent's (10, 0, 0). The two turns of 90 degrees add up to 180.
  EXPECT_TRUE(near(local.position(), {12, 0, 0}));
  EXPECT_TRUE(sameRotation(local.rotation(), eulerToQuat({0, 180, 0})));
  EXPECT_TRUE(near(scene.findPath("line/both")->localPosition(), {1, 0, 0}))
      << "the local pose is applied after the world pose";
  EXPECT_TRUE(near(scene.findPath("line")->localScale(), {2, 2, 2}));
}

TEST(SceneFile, AComponentCanStartSwitchedOff) {
  Scene scene;
  registerProbeTypes(scene.types());
  const auto doc = nlohmann::json::parse(R"({
      "templates": [{"name": "lamp", "components": [{"type": "Gauge", "enabled": false}]}],
      "nodes": [{"name": "off", "components": [{"type": "Gauge", "enabled": false}, {"type": "Marker"}]},
                {"instance": "lamp", "name": "clone"},
                {"instance": "lamp", "name": "on", "set": {"@Gauge.enabled": true}}]})");
  loadSceneJson(scene, doc, "enabled.json");
  EXPECT_FALSE(scene.findPath("off")->components()[0]->enabled());
  // The neighbour on the same node stays on, so the flag belongs to one component and defaults to
  // true.
  EXPECT_TRUE(scene.findPath("off")->components()[1]->enabled());
  EXPECT_FALSE(scene.findPath("clone")->components()[0]->enabled()) << "clones keep it";
  // "enabled" can be overridden through "set" like an ordinary field.
  EXPECT_TRUE(scene.findPath("on")->components()[0]->enabled());
  // A second scene, so the faulty document does not meet nodes from the first one.
  Scene bad;
  registerProbeTypes(bad.types());
  EXPECT_THROW(loadSceneJson(bad, nlohmann::json::parse(R"({"nodes": [{"name": "a",
      "components": [{"type": "Gauge", "enabled": 1}]}]})"),
                             "bad.json"),
               SceneFileError);
}

// A facility's node field (as ui adds "text") is a key of the scenes whose registry has it: set
// from a file like the node's own, listed with them, and unknown to a scene without it.
TEST(SceneFile, AFacilitysNodeFieldBelongsToTheScenesThatRegisterIt) {
  NodeField hidden;
  hidden.info.name = "hidden";
  hidden.info.kind = ValueKind::Bool;
  hidden.get = [](const Node& n) -> Value { return !n.activeSelf(); };
  hidden.set = [](Node& n, const Value& v) { n.setActive(!*v.as<bool>()); };
  const auto doc = nlohmann::json::parse(R"({"nodes": [{"name": "a", "hidden": true}]})");

  Scene with;
  registerProbeTypes(with.types());
  with.types().addNodeField(hidden);
  loadSceneJson(with, doc, "hidden.json");
  EXPECT_FALSE(with.findPath("a")->activeSelf());
  ASSERT_NE(findNodeField(with.types(), "hidden"), nullptr);
  EXPECT_TRUE(nodeFieldNames(with.types(), true).ends_with(", localScale, hidden"));

  Scene without;
  registerProbeTypes(without.types());
  EXPECT_EQ(findNodeField(without.types(), "hidden"), nullptr);
  try {
    loadSceneJson(without, doc, "hidden.json");
    ADD_FAILURE() << "loaded";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown key \"hidden\""), std::string::npos) << e.what();
  }
}

TEST(SceneFile, FileErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* file;
    std::vector<std::string> parts;
  };
  // The line and column depend on the exact text of broken.json, so an edit to that file can shift
  // them. For the duplicate key the place is a path of keys and list indexes: child 0 of the
  // second node.
  const Case cases[] = {
      {"broken.json", {"broken.json: bad JSON: ", "line 3, column 23"}},
      {"duplicate.json", {"duplicate.json: ", "/nodes/1/children/0/localPosition", "twice"}},
      {"missing.json", {"missing.json: no such file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Scene scene;
    registerProbeTypes(scene.types());
    try {
      // Goes through loadSceneFile because these faults arise before there is a parsed document to
      // hand to loadSceneJson.
      loadSceneFile(scene, dataFile(c.file));
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      for (const std::string& part : c.parts)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

// Checked before the file is read: /dev/zero or a runaway file would otherwise fill memory.
TEST(SceneFile, OnlyARegularFileWithinTheSizeLimitIsRead) {
  const std::filesystem::path large = testing::TempDir() + "SceneFileLarge.json";
  std::ofstream(large) << "{";
  std::filesystem::resize_file(large, kMaxSceneFileBytes + 1);  // sparse: no disk written
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {"/dev/zero", "/dev/zero: is not a regular file, not a scene file"},
      {testing::TempDir(), testing::TempDir() + ": is not a regular file, not a scene file"},
      {large, large.string() + ": is 67108865 bytes, more than a scene file may be (64 MB)"},
  };
  for (const auto& [file, says] : cases) {
    SCOPED_TRACE(file.string());
    Scene scene;
    registerProbeTypes(scene.types());
    try {
      loadSceneFile(scene, file);
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(std::string(e.what()), says);
    }
  }
  std::filesystem::remove(large);
}

}  // namespace
}  // namespace gy::test
