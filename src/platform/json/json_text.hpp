#pragma once
// The game's JSON texts (scene files, scripts, the data of animation and routes): reading a text
// with the game's checks, the bound on the numbers in it, and how messages name what is in it.
// Every folder that reads JSON data comes here; nothing here knows the scene.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace gy {

// How messages name things: "name" in quotes (a long one by its first 60 characters), and the
// kind of a JSON value ("a string").
std::string inQuotes(std::string_view s);
const char* jsonKindName(const nlohmann::json& j);

// Parses JSON text into `out`. Refuses a document nested deeper than `maxDepth` (arrays and objects
// inside each other) and an object that gives a key twice; `comments` allows // and /* */. On
// failure returns the message ("bad JSON: parse error at line 3, column 7: ...", "the key
// /nodes/0/name appears twice").
std::optional<std::string> parseJsonText(std::string_view text, int maxDepth, bool comments,
                                         nlohmann::json& out);

// Every number a field takes from a file or a script (a position, a size, a scale, a mass, a
// speed) lies within this much of zero: beyond it the physics and the pose arithmetic break down.
inline constexpr double kMaxWorldValue = 1e6;

}  // namespace gy
