/*
 * Builds the key table's rows from the saved-key list at compile time; keyTable() makes the table
 * on its first call and then shares it.
 */
#include "game/state/keys.hpp"

namespace gy {

namespace {

constexpr std::array<prefs::KeyInfo, kKeyCount> keyInfos() {
  std::array<prefs::KeyInfo, kKeyCount> infos{};
  for (std::size_t i = 0; i < kKeyCount; ++i)
    infos[i] = {kSavedKeys[i].name, kSavedKeys[i].type};
  return infos;
}

constexpr std::array<prefs::KeyInfo, kKeyCount> kKeyInfos = keyInfos();

}  // namespace

const prefs::KeyTable& keyTable() {
  static const prefs::KeyTable table(kKeyInfos);
  return table;
}

}  // namespace gy
