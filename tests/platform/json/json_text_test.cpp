#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_text.hpp"

namespace gy::test {
namespace {

using nlohmann::json;

// The checks on JSON text: depth counts the containers around a value, a duplicate key is placed
// by its path through lists and objects, and a syntax error or too deep a nesting wins over a
// duplicate found before it.
TEST(JsonText, IsCheckedForDepthAndDuplicateKeys) {
  const std::string tooDeep = "bad JSON: nested more than 3 levels deep";
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> error;  // nullopt: the text is read
  } cases[] = {
      {"three lists deep", "[[[1]]]", std::nullopt},
      {"an empty list inside three", "[[[[]]]]", std::nullopt},
      {"a value inside four lists", "[[[[1]]]]", tooDeep},
      {"a list inside four", "[[[[[]]]]]", tooDeep},
      {"a key inside four", R"([[[{"a": 1}]]])", tooDeep},
      {"too deep before a syntax error", "[[[[[1]]]]] x", tooDeep},
      {"a duplicate key", R"({"a": [1, {"x": []}, {"b": 1, "b": 2}]})",
       "the key /a/2/b appears twice"},
      {"the same key in two objects", R"([{"b": 1}, {"b": 2}])", std::nullopt},
      {"a duplicate after a nested list", R"({"a": [[1, 2], [3]], "a": 0})",
       "the key /a appears twice"},
      {"a syntax error after a duplicate", R"({"a": 1, "a": 2)",
       "bad JSON: parse error at line 1, column 16: syntax error while parsing object - "
       "unexpected end of input; expected '}'"},
      {"a number beyond double range", "[1e400]", "bad JSON: number overflow parsing '1e400'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json out;
    EXPECT_EQ(parseJsonText(c.text, 3, /*comments=*/false, out), c.error);
    if (!c.error) {
      EXPECT_EQ(out, json::parse(c.text));
    }
  }
}

TEST(JsonText, ALongListIsReadWholeAndADuplicateAtItsEndIsPlaced) {
  constexpr int kCount = 20000;
  std::string text = R"({"links": [)";
  for (int i = 0; i < kCount; ++i)
    text += R"({"node": "/belt)" + std::to_string(i) + R"(", "component": "Belt"},)";
  std::string good = text;
  good.back() = ']';
  good += "}";
  json out;
  ASSERT_EQ(parseJsonText(good, 8, /*comments=*/true, out), std::nullopt);
  ASSERT_EQ(out["links"].size(), std::size_t{kCount});
  EXPECT_EQ(out["links"][kCount - 1]["node"], "/belt" + std::to_string(kCount - 1));
  text += R"({"node": "a", "node": "b"}]})";
  EXPECT_EQ(parseJsonText(text, 8, /*comments=*/true, out),
            "the key /links/" + std::to_string(kCount) + "/node appears twice");
}

TEST(JsonText, CommentsAreReadOnlyWhenAllowed) {
  const std::string text = "{\"a\": 1 // the count\n}";
  json out;
  EXPECT_EQ(parseJsonText(text, 8, /*comments=*/true, out), std::nullopt);
  EXPECT_EQ(out, json({{"a", 1}}));
  const auto err = parseJsonText(text, 8, /*comments=*/false, out);
  ASSERT_TRUE(err);
  EXPECT_TRUE(err->starts_with("bad JSON: parse error at line 1, column 9")) << *err;
}

}  // namespace
}  // namespace gy::test
