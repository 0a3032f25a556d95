#include "platform/prefs/store.hpp"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace gy::prefs {

namespace {

const char* typeName(ValueType type) {
  return type == ValueType::Int ? "int" : "float";
}

}  // namespace

Store::Store(const KeyTable& keys) : keys_(&keys), slots_(keys.size()), noted_(keys.size(), false) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.type = keys.info(static_cast<KeyId>(i)).type;
    if (s.type == ValueType::Int) {
      s.value.i = 0;
    } else {
      s.value.f = 0.0f;
    }
  }
  dirty_.reserve(keys.size());
}

void Store::setInt(KeyId id, int value) {
  Slot& s = slot(id, ValueType::Int);
  // Without the present test, a first setInt(id, 0) would match the initial 0 and the key would
  // stay absent.
  if (s.present && s.value.i == value) return;
  s.value.i = value;
  markDirty(id, s);
}

void Store::setFloat(KeyId id, float value) {
  Slot& s = slot(id, ValueType::Float);
  // Compare bits so that NaN and -0.0 count as changes like any other value.
  if (s.present && std::bit_cast<std::uint32_t>(s.value.f) == std::bit_cast<std::uint32_t>(value))
    return;
  s.value.f = value;
  markDirty(id, s);
}

void Store::clearPending() {
  // Flags must be reset before the list is emptied; one left set would stop markDirty() from
  // queuing that key again.
  for (KeyId id : dirty_)
    slots_[id].dirty = false;
  dirty_.clear();
}

void Store::restoreInt(KeyId id, int value) {
  Slot& s = slot(id, ValueType::Int);
  s.value.i = value;
  s.present = true;
}

void Store::restoreFloat(KeyId id, float value) {
  Slot& s = slot(id, ValueType::Float);
  s.value.f = value;
  s.present = true;
}

void Store::noteOnce(KeyId id, std::string line) const {
  slot(id);  // an id the table does not have throws
  if (noted_[id]) return;
  noted_[id] = true;
  notes_.push_back(std::move(line));
}

std::vector<std::string> Store::takeNotes() {
  return std::exchange(notes_, {});
}

void Store::throwBadId(KeyId id) const {
  throw std::logic_error("preference key id " + std::to_string(id) + " is not in the key table (" +
                         std::to_string(slots_.size()) + " keys)");
}

void Store::throwBadType(KeyId id, ValueType used) const {
  const KeyInfo& info = keys_->info(id);
  throw std::logic_error("preference key \"" + std::string(info.name) + "\" holds " +
                         typeName(info.type) + " values but was used as " + typeName(used));
}

}  // namespace gy::prefs
