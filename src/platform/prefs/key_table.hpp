#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace gy::prefs {

// The two kinds of value a preference key can hold.
enum class ValueType : std::uint8_t { Int, Float };

struct KeyInfo {
  std::string_view name;
  ValueType type;
};

// Index of a key in its KeyTable; the store keeps its values in an array by this index.
using KeyId = std::uint16_t;

// The fixed set of keys a store knows, interned by index. Names are only looked up at the file
// and script boundary; everything else passes KeyIds around.
//
// The table keeps its own copy of the names, so the KeyInfo span it was built from may go away.
// Names must be non-empty and unique; a bad table throws std::invalid_argument.
class KeyTable {
 public:
  explicit KeyTable(std::span<const KeyInfo> keys);
  KeyTable(const KeyTable& other);
  KeyTable& operator=(const KeyTable& other);
  KeyTable(KeyTable&&) noexcept = default;
  KeyTable& operator=(KeyTable&&) noexcept = default;
  ~KeyTable() = default;

  std::optional<KeyId> find(std::string_view name) const;
  // Throws std::out_of_range for an id the table does not have.
  const KeyInfo& info(KeyId id) const;
  std::size_t size() const { return infos_.size(); }

 private:
  std::unique_ptr<char[]> names_;  // every name back to back; infos_ point into it
  std::vector<KeyInfo> infos_;
  std::vector<std::pair<std::string_view, KeyId>> sorted_;  // by name, for find()
};

}  // namespace gy::prefs
