/*
 * Packs the key names into one character block and indexes it twice: infos_ in the caller's order,
 * where the position is the KeyId, and sorted_ by name for binary search. Both hold views into
 * that block, so copying rebuilds the table while moving just hands the block over.
 */
#include "platform/prefs/key_table.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace gy::prefs {

KeyTable::KeyTable(std::span<const KeyInfo> keys) {
  // At most 65535 keys pass, giving ids 0 to 65534, so a KeyId counter can still reach size() and
  // end its loop.
  if (keys.size() > std::numeric_limits<KeyId>::max()) {
    throw std::invalid_argument("preference key table: too many keys (" +
                                std::to_string(keys.size()) + ")");
  }
  std::size_t total = 0;
  for (const KeyInfo& key : keys) {
    if (key.name.empty()) throw std::invalid_argument("preference key table: empty key name");
    total += key.name.size();
  }
  // Allocated once at full size, because moving the block later would leave earlier views
  // dangling.
  names_ = std::make_unique<char[]>(total == 0 ? 1 : total);
  infos_.reserve(keys.size());
  sorted_.reserve(keys.size());
  char* out = names_.get();
  for (const KeyInfo& key : keys) {
    std::memcpy(out, key.name.data(), key.name.size());
    const std::string_view name(out, key.name.size());
    out += key.name.size();
    sorted_.emplace_back(name, static_cast<KeyId>(infos_.size()));
    infos_.push_back(KeyInfo{name, key.type});
  }
  std::sort(sorted_.begin(), sorted_.end());
  const auto dup =
      std::adjacent_find(sorted_.begin(), sorted_.end(),
                         [](const auto& a, const auto& b) { return a.first == b.first; });
  if (dup != sorted_.end()) {
    throw std::invalid_argument("preference key table: key \"" + std::string(dup->first) +
                                "\" listed twice");
  }
}

KeyTable::KeyTable(const KeyTable& other) : KeyTable(std::span<const KeyInfo>(other.infos_)) {}

KeyTable& KeyTable::operator=(const KeyTable& other) {
  // The copy is completed before the move, so a throw leaves this table unchanged.
  if (this != &other) *this = KeyTable(other);
  return *this;
}

std::optional<KeyId> KeyTable::find(std::string_view name) const {
  const auto it =
      std::lower_bound(sorted_.begin(), sorted_.end(), name,
                       [](const auto& entry, std::string_view n) { return entry.first < n; });
  // Among "a" and "c", searching for "b" lands on "c", hence the comparison.
  if (it == sorted_.end() || it->first != name) return std::nullopt;
  return it->second;
}

const KeyInfo& KeyTable::info(KeyId id) const {
  if (id >= infos_.size()) {
    throw std::out_of_range("preference key id " + std::to_string(id) + " is not in the table (" +
                            std::to_string(infos_.size()) + " keys)");
  }
  return infos_[id];
}

}  // namespace gy::prefs
