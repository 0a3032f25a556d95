/*
 * Moves one value at a time between a LevelLoader and a store. The key's index picks a row of
 * kFields, and whichever member pointer that row has set decides both the field to touch and
 * whether the int or the float call of the store is used.
 */
#include "game/state/level_loader.hpp"

#include <array>

namespace gy {

namespace {

// The field of each key, in key order: exactly one of the two pointers is set.
struct FieldRef {
  int LevelLoader::*intField = nullptr;
  float LevelLoader::*floatField = nullptr;
};

constexpr FieldRef fieldRef(int LevelLoader::*field) {
  return {field, nullptr};
}
constexpr FieldRef fieldRef(float LevelLoader::*field) {
  return {nullptr, field};
}

// Generated from the same list as Key, so row n belongs to key n; the field's declared type picks
// the fieldRef overload.
constexpr std::array<FieldRef, kKeyCount> kFields = {{
#define GY_FIELD_REF(name, type, value) fieldRef(&LevelLoader::name),
    GY_SAVED_KEYS(GY_FIELD_REF)
#undef GY_FIELD_REF
}};

}  // namespace

void LevelLoader::load(Key key, const prefs::Store& store) {
  const prefs::KeyId id = keyId(key);
  const FieldRef& field = kFields.at(id);
  if (field.intField != nullptr) {
    if (const auto value = store.readInt(id)) this->*field.intField = *value;
  } else {
    if (const auto value = store.readFloat(id)) this->*field.floatField = *value;
  }
}

void LevelLoader::save(Key key, prefs::Store& store) const {
  const prefs::KeyId id = keyId(key);
  const FieldRef& field = kFields.at(id);
  if (field.intField != nullptr) {
    store.setInt(id, this->*field.intField);
  } else {
    store.setFloat(id, this->*field.floatField);
  }
}

}  // namespace gy
