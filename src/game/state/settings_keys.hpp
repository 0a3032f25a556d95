#pragma once
// The player's settings: saved in the same store as the game, under keys of their own that the
// game's rules never read. Each is 1 (on) or 0 (off); a save that has none is on. Any other
// stored number counts as on, as nothing but 0 turns a setting off.

#include <array>
#include <cstddef>
#include <string_view>

#include "game/state/keys.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

enum class Setting : prefs::KeyId { sound = kKeyCount, music, vibration };

inline constexpr std::array<std::string_view, 3> kSettingNames = {"sound", "music", "vibration"};
inline constexpr std::size_t kSettingCount = kSettingNames.size();

constexpr prefs::KeyId keyId(Setting s) {
  return static_cast<prefs::KeyId>(s);
}

inline bool settingOn(const prefs::Store& store, Setting s) {
  return store.readInt(keyId(s)).value_or(1) != 0;
}
inline void setSetting(prefs::Store& store, Setting s, bool on) {
  store.setInt(keyId(s), on ? 1 : 0);
}

}  // namespace gy
