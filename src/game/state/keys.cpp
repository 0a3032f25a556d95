#include "game/state/keys.hpp"

#include "game/state/settings_keys.hpp"

namespace gy {

namespace {

// The game's keys, then the player's settings (ints, after them, so the game's ids stay put).
constexpr std::size_t kTableSize = kKeyCount + kSettingCount;

constexpr std::array<prefs::KeyInfo, kTableSize> keyInfos() {
  std::array<prefs::KeyInfo, kTableSize> infos{};
  for (std::size_t i = 0; i < kKeyCount; ++i)
    infos[i] = {kSavedKeys[i].name, kSavedKeys[i].type};
  for (std::size_t i = 0; i < kSettingCount; ++i)
    infos[kKeyCount + i] = {kSettingNames[i], prefs::ValueType::Int};
  return infos;
}

constexpr std::array<prefs::KeyInfo, kTableSize> kKeyInfos = keyInfos();

}  // namespace

const prefs::KeyTable& keyTable() {
  static const prefs::KeyTable table(kKeyInfos);
  return table;
}

}  // namespace gy
