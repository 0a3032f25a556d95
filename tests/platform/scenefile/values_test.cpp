/*
 * Checks how JSON values reach reflected fields and come back out, and how the text of references
 * and field selectors is read. Most tests build a small scene, look a field up by name and pass it
 * to setFieldFromJson, where nullopt means success and a string is the reason for refusal.
 * References also pass through a NodeFinder, which turns a path into a node.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "platform/core/math.hpp"

#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/scenefile/values.hpp"
#include "probes.hpp"

namespace gy::test {
namespace {

using nlohmann::json;

const FieldInfo& field(const TypeInfo& type, std::string_view name) {
  const FieldInfo* f = type.findField(name);
  // Throwing fails the running test with the missing name, where returning *f would dereference
  // null.
  if (!f) throw std::runtime_error("no field " + std::string(name));
  return *f;
}

TEST(SceneValues, PlainValuesGoInAndComeBackOutAsWritten) {
  Scene scene;
  registerProbeTypes(scene.types());
  Gauge& g = scene.createNode("g").addComponent<Gauge>();
  const std::pair<const char*, json> cases[] = {
      {"on", true},
      {"count", -12},
      {"level", 0.1},  // the float's shortest form, not 0.10000000149
      {"label", "conveyor"},
      {"offset", {1.5, -2, 0.25}},
      {"turn", {10, 20, 30}},
      {"steps", {3, 1, 2}},
      {"points", {{0, 1, 2}, {3, 4, 5}}},
  };
  // The comparison is exact, though JSON numbers compare by value, so -2 matches -2.0. The turn
  // goes in as Euler degrees and is held as a quaternion, so it matches only if the way out tidies
  // the rounding error.
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    const FieldInfo& f = field(Gauge::staticType(), name);
    ASSERT_EQ(setFieldFromJson(g, f, value, NodeFinder{}), std::nullopt);
    EXPECT_EQ(valueToJson(f.get(g)), value);
  }
}

TEST(SceneValues, NumbersAreCheckedAgainstTheFieldsKind) {
  Scene scene;
  registerProbeTypes(scene.types());
  Gauge& g = scene.createNode("g").addComponent<Gauge>();
  const FieldInfo& count = field(Gauge::staticType(), "count");
  // A JSON float is accepted for an int field when it is whole: 4.0 stores 4, while 4.5 is
  // refused.
  EXPECT_EQ(setFieldFromJson(g, count, 4.0, NodeFinder{}), std::nullopt);
  EXPECT_EQ(g.count, 4);
  EXPECT_EQ(setFieldFromJson(g, count, 4.5, NodeFinder{}), "expects an integer, got 4.5");
  EXPECT_EQ(g.count, 4) << "a refused value leaves the field alone";
  const FieldInfo& level = field(Gauge::staticType(), "level");
  EXPECT_EQ(setFieldFromJson(g, level, 3, NodeFinder{}), std::nullopt);
  EXPECT_FLOAT_EQ(g.level, 3.0f);
  const std::string beyond = " is beyond the world's range (at most 1e6 either way)";
  EXPECT_EQ(setFieldFromJson(g, level, 1e300, NodeFinder{}), "the number 1e+300" + beyond);
  // The limit is inclusive: -1e6 is stored, 1.5e6 is not.
  EXPECT_EQ(setFieldFromJson(g, level, -1e6, NodeFinder{}), std::nullopt) << "the bound itself";
  EXPECT_EQ(setFieldFromJson(g, level, 1.5e6, NodeFinder{}), "the number 1500000.0" + beyond);
  const FieldInfo& offset = field(Gauge::staticType(), "offset");
  // One part out of range refuses the whole vector, so offset keeps its default of zero.
  EXPECT_EQ(setFieldFromJson(g, offset, json({0, 1e20, 0}), NodeFinder{}),
            "the number 1e+20" + beyond);
  EXPECT_EQ(g.offset, glm::vec3(0.0f));
}

TEST(SceneValues, RotationsComeOutAsTidyEulerDegrees) {
  EXPECT_EQ(valueToJson(glm::quat(1, 0, 0, 0)), json({0, 0, 0}));
  // -90 comes out as -90 + 360 = 270.
  EXPECT_EQ(valueToJson(eulerToQuat({0, -90, 0})), json({0, 270, 0})) << "angles in 0..360";
  // An angle just short of a full turn must come out as 0, not 360.
  EXPECT_EQ(valueToJson(eulerToQuat({0, 359.9999f, 0})), json({0, 0, 0}));
}

TEST(SceneValues, ReferencesComeOutByNameAndGoStaleAsNull) {
  Scene scene;
  registerProbeTypes(scene.types());
  Node& a = scene.createNode("a");
  Node& b = scene.createNode("b", &a);
  Gauge& g = b.addComponent<Gauge>();
  EXPECT_EQ(valueToJson(NodeRef(&b)), "b");
  EXPECT_EQ(valueToJson(ComponentHandle(&g)), json({{"node", "b"}, {"component", "Gauge"}}));
  EXPECT_EQ(valueToJson(NodeRef{}), nullptr);
  // An empty reference keeps its place in a list as null, so later entries do not shift.
  EXPECT_EQ(valueToJson(ValueList{NodeRef(&a), NodeRef{}}), json({"a", nullptr}));

  // Both handles are taken while b still exists, and are read only after a frame has followed the
  // destroy.
  const NodeRef stale(&b);
  const ComponentHandle staleGauge(&g);
  scene.destroy(b);
  scene.runFrame(1.0f / 60.0f);
  EXPECT_EQ(valueToJson(stale), nullptr);
  EXPECT_EQ(valueToJson(staleGauge), nullptr);
}

TEST(SceneValues, TheSceneFinderReadsAbsoluteRelativeAndTemplatePaths) {
  Scene scene;
  registerProbeTypes(scene.types());
  Node& a = scene.createNode("a");
  Node& b = scene.createNode("b", &a);
  Node& c = scene.createNode("c", &b);
  Node& t = scene.createTemplate("t");
  // With b as the holder, "." is b and ".." is a. A path without a leading dot starts at the
  // roots, so "b" alone finds nothing, and "../../a" climbs past the root a and gives null.
  const NodeFinder fromB = sceneFinder(scene, &b);
  const std::pair<const char*, Node*> nodes[] = {
      {"a/b/c", &c}, {"a/b", &b},    {"b", nullptr},       {".", &b},        {"./c", &c},
      {"..", &a},    {"../b/c", &c}, {"../../a", nullptr}, {"./x", nullptr}, {"", nullptr},
  };
  for (const auto& [path, expected] : nodes) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fromB(RefTarget{false, path}), expected);
  }
  EXPECT_EQ(fromB(RefTarget{true, "t"}), &t);
  EXPECT_EQ(fromB(RefTarget{true, "a"}), nullptr) << "live nodes are no templates";
  EXPECT_EQ(sceneFinder(scene)(RefTarget{false, "./c"}), nullptr) << "no holder, no relative path";
}

TEST(SceneValues, ReferencesNeedAFinder) {
  Scene scene;
  registerProbeTypes(scene.types());
  Node& a = scene.createNode("a");
  Linker& l = a.addComponent<Linker>();
  const FieldInfo& target = field(Linker::staticType(), "target");
  EXPECT_EQ(setFieldFromJson(l, target, {{"node", "a"}}, NodeFinder{}),
            "references cannot be resolved here");
  // No holder is needed here, since "a" is an absolute path.
  EXPECT_EQ(setFieldFromJson(l, target, {{"node", "a"}}, sceneFinder(scene)), std::nullopt);
  EXPECT_EQ(l.target.get(), &a);
  EXPECT_EQ(setFieldFromJson(l, target, nullptr, NodeFinder{}), std::nullopt) << "null needs none";
  EXPECT_TRUE(l.target.empty());
}

TEST(SceneValues, FieldSelectorsParseOrSayWhy) {
  FieldSelector s;
  ASSERT_EQ(parseFieldSelector("head/hat@Gauge[2].count", s), std::nullopt);
  EXPECT_EQ(s.path, "head/hat");
  EXPECT_EQ(s.type, "Gauge");
  EXPECT_EQ(s.index, 2u);
  EXPECT_EQ(s.field, "count");
  // The same s is parsed into again, so this also shows that the old path "head/hat" and index 2
  // are reset to empty and 0.
  ASSERT_EQ(parseFieldSelector("@Gauge.count", s), std::nullopt);
  EXPECT_EQ(s.path, "");
  EXPECT_EQ(s.index, 0u);

  // In order: no @, no field, an empty field, no type, an empty index, an index that is no number,
  // an unclosed bracket and a second dot. Only the refusal is checked, not its wording or what s
  // holds afterwards.
  for (const char* bad : {"Gauge.count", "@Gauge", "@Gauge.", "@.count", "@Gauge[].count",
                          "@Gauge[x].count", "@Gauge[1.count", "@Gauge.a.b"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(parseFieldSelector(bad, s), std::nullopt);
  }
}

}  // namespace
}  // namespace gy::test
