// Files that once crashed or stalled the loader, each refused with the file's name and the place.

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "probes.hpp"

namespace gy::test {
namespace {

// Returns an empty string for n = 0.
std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i)
    out += s;
  return out;
}

// `leaf` inside `levels` of nodes named "n", inside children lists.
std::string nestedNodes(std::size_t levels, const std::string& leaf) {
  // Each level opens an object and a list, so the closing text is "]}" once per level, innermost
  // first.
  return repeat(R"({"name": "n", "children": [)", levels) + leaf + repeat("]}", levels);
}
// The leaf comes on top of the levels: nested(2) gives n/n/leaf, three nodes with two above the
// leaf.
std::string nested(std::size_t levels) {
  return R"({"nodes": [)" + nestedNodes(levels, R"({"name": "leaf"})") + "]}";
}

// Templates t0..t{n-1}, each holding `copies` instances of the next one.
std::string templateChain(std::size_t n, std::size_t copies) {
  std::string s = R"({"templates": [)";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ",";
    s += R"({"name": "t)" + std::to_string(i) + R"(", "children": [)";
    // The test i + 1 < n leaves the last template without children, which ends the chain; without
    // it the last one would name a template that does not exist.
    for (std::size_t k = 0; i + 1 < n && k < copies; ++k)
      s += std::string(k ? "," : "") + R"({"instance": "t)" + std::to_string(i + 1) +
           R"(", "name": "c)" + std::to_string(k) + R"("})";
    s += "]}";
  }
  // One instance of t0 pulls in the whole chain. With 16 templates and 2 copies that is 1 + 2 + 4
  // + ... + 32768 = 65535 nodes from a short file.
  return s + R"(], "nodes": [{"instance": "t0"}]})";
}

std::string markers(std::size_t n) {
  std::string s = R"({"nodes": [{"name": "pile", "components": [)";
  for (std::size_t i = 0; i < n; ++i)
    s += std::string(i ? "," : "") + R"({"type": "Marker"})";
  return s + "]}]}";
}

struct Limits : testing::Test {
  // A member, so that a test can look into the scene after load() returns; the next load()
  // replaces it.
  std::unique_ptr<Scene> scene;

  // Loads `text` from a file into a new scene; returns the error, or "" when it
  // loaded.
  std::string load(const std::string& text) {
    // One file per test: the tests of this program run in parallel processes.
    const std::string path = testing::TempDir() +
                             testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(path) << text;
    scene = std::make_unique<Scene>();
    registerProbeTypes(scene->types());
    // A low limit lets four Markers go over it.
    scene->types().limit(Marker::staticType(), 3);
    try {
      loadSceneFile(*scene, path);
      return "";
    } catch (const SceneFileError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << "the file's name comes first: " << message;
      return message;
    }
  }
};

TEST_F(Limits, ShapesBeyondTheLimitsAreRefused) {
  // Several rows are built to break one limit only. The chain of 40 templates makes just 40 nodes,
  // nested less than 64 deep, so the limit on templates is the one that stops it. In the row after
  // it, 60 levels and a template of 10 levels plus a leaf each fit alone, but together they pass
  // 64.
  const struct {
    const char* what;
    std::string json;
    const char* says;
  } cases[] = {
      {"a number beyond double range", R"({"nodes": [{"name": "a", "localScale": [1e400, 1, 1]}]})",
       "bad JSON: number overflow parsing '1e400'"},
      {"a huge scale", R"({"nodes": [{"name": "a", "localScale": [1e20, 1e20, 1]}]})",
       "node \"a\": \"localScale\" the number 1e+20 is beyond the world's range"},
      {"a far position", R"({"nodes": [{"name": "a", "position": [0, 0, -2e6]}]})",
       "beyond the world's range"},
      {"a huge field",
       R"({"nodes": [{"name": "a", "components": [{"type": "Gauge", "level": 1e9}]}]})",
       "component \"Gauge\": field \"level\": the number 1000000000.0 is beyond"},
      {"JSON nested too deep", repeat("[", 300) + repeat("]", 300),
       "bad JSON: nested more than 256 levels deep"},
      {"children nested too deep", nested(kMaxNodeDepth + 1),
       "nodes nest more than 64 levels deep"},
      {"templates doubling sixteen times", templateChain(16, 2),
       "the scene would hold more than 20000 nodes"},
      {"a long chain of templates", templateChain(40, 1),
       "templates instance each other more than 32 levels deep"},
      {"an instance that nests too deep",
       R"({"templates": [)" + nestedNodes(10, R"({"name": "leaf"})") + R"(], "nodes": [)" +
           nestedNodes(60, R"({"instance": "n"})") + "]}",
       "nodes nest more than 64 levels deep"},
      {"more of a class than its facility allows", markers(4),
       "the scene would hold more than 3 Marker components"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = load(c.json);
    // If the file loads, the message is "" and the search fails, so an accepted file is reported
    // too.
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

TEST_F(Limits, ShapesAtTheLimitsLoad) {
  // The limit counts the nodes above a node: kMaxNodeDepth levels with a leaf below them still
  // load, and one level more is refused in the test above.
  EXPECT_EQ(load(nested(kMaxNodeDepth)), "");
  EXPECT_NE(scene->findPath("n" + repeat("/n", kMaxNodeDepth - 1) + "/leaf"), nullptr);
}

TEST_F(Limits, ALongNameIsQuotedByItsStart) {
  const std::string message =
      load(R"({"nodes": [{"name": ")" + std::string(5000, 'x') + R"(/"}]})");
  // The slash makes the name invalid and counts as a character, hence 5001; only the first 60 are
  // quoted.
  EXPECT_NE(message.find("\"" + std::string(60, 'x') + "...\" (5001 characters)"),
            std::string::npos)
      << message;
  EXPECT_LT(message.size(), 300u);
}

}  // namespace
}  // namespace gy::test
