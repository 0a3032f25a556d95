#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/prefs/key_table.hpp"

namespace gy {

// Every saved value of the game: name, type and default, in the order of LevelLoader's fields.
// This list is the only place the keys are written down: the Key enum, the key table the store
// checks types against, the defaults and LevelLoader's fields are all generated from it.
// "conveyspeed" is read by the conveyor side but never written by the game.
#define GY_SAVED_KEYS(X)        \
  X(tut, int, 0)                \
  X(arrowtut, int, 0)           \
  X(money, int, 250)            \
  X(chassis, int, 0)            \
  X(chassiscapacity, int, 1)    \
  X(conveyspeed, float, 2.0f)   \
  X(tires, int, 0)              \
  X(tirescapacity, int, 4)      \
  X(tiregspeed, float, 0.6f)    \
  X(chassisgspeed, float, 0.3f) \
  X(engines, int, 0)            \
  X(carbody, int, 0)            \
  X(formula1, int, 0)           \
  X(heavy, int, 0)              \
  X(employees, int, 0)          \
  X(hemployees, int, 0)         \
  X(salesmen, int, 0)           \
  X(speedup, int, 0)            \
  X(capaup, int, 0)             \
  X(extendmoney, int, 0)        \
  X(towmoney, int, 0)           \
  X(towmoney1, int, 0)          \
  X(towmoney2, int, 0)          \
  X(extendveh, int, 0)          \
  X(extendmanager, int, 0)      \
  X(extendpaint, int, 0)        \
  X(extendrepair, int, 0)       \
  X(extendheavy, int, 0)        \
  X(activetool, int, 1)         \
  X(repairspace, int, 0)        \
  X(parkingspace, int, 1)

// A saved key; its value is the key's index in keyTable().
enum class Key : prefs::KeyId {
#define GY_KEY_ENUMERATOR(name, type, value) name,
  GY_SAVED_KEYS(GY_KEY_ENUMERATOR)
#undef GY_KEY_ENUMERATOR
};

#define GY_KEY_COUNT(name, type, value) +1
inline constexpr std::size_t kKeyCount = 0 GY_SAVED_KEYS(GY_KEY_COUNT);
#undef GY_KEY_COUNT

// Name, type and default of a key. The default is what a LevelLoader holds until the key is
// loaded from a store that has it; intDefault is used for int keys, floatDefault for floats.
struct SavedKey {
  std::string_view name;
  prefs::ValueType type;
  int intDefault;
  float floatDefault;
};

namespace detail {
constexpr SavedKey makeSavedKey(std::string_view name, int value) {
  return {name, prefs::ValueType::Int, value, 0.0f};
}
constexpr SavedKey makeSavedKey(std::string_view name, float value) {
  return {name, prefs::ValueType::Float, 0, value};
}
}  // namespace detail

inline constexpr std::array<SavedKey, kKeyCount> kSavedKeys = {{
#define GY_SAVED_KEY(name, type, value) detail::makeSavedKey(#name, type{value}),
    GY_SAVED_KEYS(GY_SAVED_KEY)
#undef GY_SAVED_KEY
}};

constexpr prefs::KeyId keyId(Key key) {
  return static_cast<prefs::KeyId>(key);
}
constexpr const SavedKey& savedKey(Key key) {
  return kSavedKeys[keyId(key)];
}

// The game's key table, for the stores the game plays on and for the scenario runner.
const prefs::KeyTable& keyTable();

}  // namespace gy
