#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "platform/prefs/key_table.hpp"

namespace gy {

// The values of a key the game can run on. A save edited by hand, or damaged, may hold others:
// a record that loads one plays on the key's default instead, and the game says so once
// (LevelLoader::load). NaN and the infinities are never among them.
struct Playable {
  double least;
  double most;
  constexpr bool admits(double value) const { return value >= least && value <= most; }
};

namespace playable {
// Every finite value: the readers of the key clamp it or live with it.
inline constexpr Playable any{-std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::max()};
constexpr Playable atLeast(double least) {
  return {least, std::numeric_limits<double>::max()};
}
constexpr Playable between(double least, double most) {
  return {least, most};
}
}  // namespace playable

// Every saved value of the game: name, type, default and the values the game runs on, in the
// order of LevelLoader's fields. This list is the only place the keys are written down: the Key
// enum, the key table the store checks types against, the defaults, the playable values and
// LevelLoader's fields are all generated from it. "conveyspeed" is read by the conveyor side but
// never written by the game.
//
// The playable values, for the keys the game divides by or waits on:
// - "chassiscapacity", "tirescapacity", 1 or more: a station fills its bar only while its stack
//   holds fewer parts than that, so at 0 or below it never makes a part.
// - "conveyspeed", 0.1 to 16 units a second: a chassis rides the line at that speed, and the
//   chassis roller waits that plus 1 s between two releases. At 0 or below nothing moves, and
//   below 0.1 a chassis takes more than seven minutes along the line. Above 16, a long frame
//   (0.25 s, the longest the clock runs) carries a chassis more than 4 units at once, past a
//   station's zone it has to be seen in (1.6 units across, a chassis 3 long); and a huge speed
//   has the roller wait for ever.
// - "tiregspeed", "chassisgspeed", 0.01 a second or more, finite: a station's bar fills by that
//   much a second. At 0 or below it never fills; at 0.01 a station makes a part in 100 s (a
//   car's four tires in under seven minutes) and near 0 a frame's share no longer moves the bar
//   at all. However fast, a bar fills at most once a frame.
// Every other key takes any value: its readers clamp it (levels, counts) or it is a plain sum.
#define GY_SAVED_KEYS(X)                          \
  X(tut, int, 0, any)                             \
  X(arrowtut, int, 0, any)                        \
  X(money, int, 250, any)                         \
  X(chassis, int, 0, any)                         \
  X(chassiscapacity, int, 1, atLeast(1))          \
  X(conveyspeed, float, 2.0f, between(0.1, 16.0)) \
  X(tires, int, 0, any)                           \
  X(tirescapacity, int, 4, atLeast(1))            \
  X(tiregspeed, float, 0.6f, atLeast(0.01))       \
  X(chassisgspeed, float, 0.3f, atLeast(0.01))    \
  X(engines, int, 0, any)                         \
  X(carbody, int, 0, any)                         \
  X(formula1, int, 0, any)                        \
  X(heavy, int, 0, any)                           \
  X(employees, int, 0, any)                       \
  X(hemployees, int, 0, any)                      \
  X(salesmen, int, 0, any)                        \
  X(speedup, int, 0, any)                         \
  X(capaup, int, 0, any)                          \
  X(extendmoney, int, 0, any)                     \
  X(towmoney, int, 0, any)                        \
  X(towmoney1, int, 0, any)                       \
  X(towmoney2, int, 0, any)                       \
  X(extendveh, int, 0, any)                       \
  X(extendmanager, int, 0, any)                   \
  X(extendpaint, int, 0, any)                     \
  X(extendrepair, int, 0, any)                    \
  X(extendheavy, int, 0, any)                     \
  X(activetool, int, 1, any)                      \
  X(repairspace, int, 0, any)                     \
  X(parkingspace, int, 1, any)

// A saved key; its value is the key's index in keyTable().
enum class Key : prefs::KeyId {
#define GY_KEY_ENUMERATOR(name, type, value, values) name,
  GY_SAVED_KEYS(GY_KEY_ENUMERATOR)
#undef GY_KEY_ENUMERATOR
};

#define GY_KEY_COUNT(name, type, value, values) +1
inline constexpr std::size_t kKeyCount = 0 GY_SAVED_KEYS(GY_KEY_COUNT);
#undef GY_KEY_COUNT

// Name, type, default and playable values of a key. The default is what a LevelLoader holds until
// the key is loaded from a store that has it (or one whose value is not playable); intDefault is
// used for int keys, floatDefault for floats.
struct SavedKey {
  std::string_view name;
  prefs::ValueType type;
  int intDefault;
  float floatDefault;
  Playable playable;
};

namespace detail {
constexpr SavedKey makeSavedKey(std::string_view name, int value, Playable values) {
  return {name, prefs::ValueType::Int, value, 0.0f, values};
}
// A bound of a float key as the float nearest it, so that a stored 0.01 (0.01f, a hair below
// 0.01) counts as 0.01; the open end of "or more" stays beyond every float.
constexpr double floatBound(double bound) {
  if (bound > std::numeric_limits<float>::max() || bound < -std::numeric_limits<float>::max())
    return bound;
  return static_cast<double>(static_cast<float>(bound));
}
constexpr SavedKey makeSavedKey(std::string_view name, float value, Playable values) {
  return {name, prefs::ValueType::Float, 0, value,
          Playable{floatBound(values.least), floatBound(values.most)}};
}
}  // namespace detail

inline constexpr std::array<SavedKey, kKeyCount> kSavedKeys = {{
#define GY_SAVED_KEY(name, type, value, values) \
  detail::makeSavedKey(#name, type{value}, playable::values),
    GY_SAVED_KEYS(GY_SAVED_KEY)
#undef GY_SAVED_KEY
}};

constexpr prefs::KeyId keyId(Key key) {
  return static_cast<prefs::KeyId>(key);
}
constexpr const SavedKey& savedKey(Key key) {
  return kSavedKeys[keyId(key)];
}

// The key table of the stores the game plays on and of the scenario runner: the game's keys, by
// their Key, then the player's settings (settings_keys.hpp).
const prefs::KeyTable& keyTable();

}  // namespace gy
