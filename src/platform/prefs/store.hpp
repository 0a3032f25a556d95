#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/prefs/key_table.hpp"

namespace gy::prefs {

// The preference store: a persisted map from the keys of a KeyTable to int or float values.
//
// The whole image lives in memory, in an array indexed by KeyId, so reads and writes are plain
// array operations (not virtual). Writes are visible to every later read at once; commit(),
// called once per frame by the frame loop, hands every key changed since the previous commit to
// the backing storage in one go. A key that was never written is absent: hasKey() is false,
// readInt()/readFloat() give nullopt and getInt()/getFloat() give 0.
//
// Reading or writing a key with the other type (getInt on a Float key), or with an id the table
// does not have, is a programming error and throws std::logic_error naming the key.
//
// The KeyTable must outlive the store. Not thread-safe: the frame thread owns it.
class Store {
 public:
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  virtual ~Store() = default;

  const KeyTable& keys() const { return *keys_; }

  bool hasKey(KeyId id) const { return slot(id).present; }
  int getInt(KeyId id) const { return slot(id, ValueType::Int).value.i; }
  float getFloat(KeyId id) const { return slot(id, ValueType::Float).value.f; }
  std::optional<int> readInt(KeyId id) const {
    const Slot& s = slot(id, ValueType::Int);
    return s.present ? std::optional<int>(s.value.i) : std::nullopt;
  }
  std::optional<float> readFloat(KeyId id) const {
    const Slot& s = slot(id, ValueType::Float);
    return s.present ? std::optional<float>(s.value.f) : std::nullopt;
  }

  void setInt(KeyId id, int value);
  void setFloat(KeyId id, float value);

  // Number of keys changed since the last commit.
  std::size_t pendingWrites() const { return dirty_.size(); }

  // Persists every key changed since the last commit, atomically.
  virtual void commit() = 0;

  // [SECTION] Notes on stored values
  // A reader that will not play on a stored value says so here, with a line for the player. One
  // note is kept per key for the store's life: a later note of the same key is dropped, so a
  // value read every frame is named once. takeNotes() hands over the notes not taken yet, in the
  // order they came; the scene's store facility passes them on to the scene's log each frame.
  void noteOnce(KeyId id, std::string line) const;
  std::vector<std::string> takeNotes();

 protected:
  explicit Store(const KeyTable& keys);

  // Keys changed since the last commit, each once, in the order of their first change.
  std::span<const KeyId> pendingKeys() const { return dirty_; }
  void clearPending();

  // Set a value read back from storage: present, but not pending.
  void restoreInt(KeyId id, int value);
  void restoreFloat(KeyId id, float value);

 private:
  struct Slot {
    union {
      int i;
      float f;
    } value;
    ValueType type;
    bool present = false;
    bool dirty = false;
  };

  const Slot& slot(KeyId id) const {
    if (id >= slots_.size()) [[unlikely]]
      throwBadId(id);
    return slots_[id];
  }
  const Slot& slot(KeyId id, ValueType used) const {
    const Slot& s = slot(id);
    if (s.type != used) [[unlikely]]
      throwBadType(id, used);
    return s;
  }
  Slot& slot(KeyId id, ValueType used) {
    return const_cast<Slot&>(static_cast<const Store&>(*this).slot(id, used));
  }
  void markDirty(KeyId id, Slot& s) {
    s.present = true;
    if (!s.dirty) {
      s.dirty = true;
      dirty_.push_back(id);
    }
  }

  [[noreturn]] void throwBadId(KeyId id) const;
  [[noreturn]] void throwBadType(KeyId id, ValueType used) const;

  const KeyTable* keys_;
  std::vector<Slot> slots_;
  std::vector<KeyId> dirty_;
  // Reading a value is const; telling of it is not a change of the store's values.
  mutable std::vector<bool> noted_;
  mutable std::vector<std::string> notes_;
};

// A store that keeps nothing beyond the process: for tests and the scenario runner.
class MemoryStore final : public Store {
 public:
  explicit MemoryStore(const KeyTable& keys) : Store(keys) {}
  void commit() override { clearPending(); }
};

}  // namespace gy::prefs
