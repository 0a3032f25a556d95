#include "game/state/level_loader.hpp"

#include <array>
#include <string>

#include "platform/compat/float_text.hpp"
#include "platform/core/component.hpp"
#include "platform/prefs/prefs_service.hpp"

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

constexpr std::array<FieldRef, kKeyCount> kFields = {{
#define GY_FIELD_REF(name, type, value, values) fieldRef(&LevelLoader::name),
    GY_SAVED_KEYS(GY_FIELD_REF)
#undef GY_FIELD_REF
}};

std::string text(int value) {
  return std::to_string(value);
}
std::string text(float value) {
  return compat::shortestText(value);
}

std::string text(const Playable& values, prefs::ValueType type) {
  const auto bound = [type](double b) {
    return type == prefs::ValueType::Int ? text(static_cast<int>(b)) : text(static_cast<float>(b));
  };
  if (values.most == playable::any.most)
    return values.least == playable::any.least ? "any finite value"
                                               : bound(values.least) + " or more";
  return bound(values.least) + " to " + bound(values.most);
}

// The stored value, or the key's default when the game cannot run on it.
template <class T>
T played(const SavedKey& key, prefs::KeyId id, T stored, T fallback, const prefs::Store& store) {
  if (key.playable.admits(static_cast<double>(stored))) return stored;
  store.noteOnce(id, "LevelLoader: the stored \"" + std::string(key.name) + "\" is " +
                         text(stored) + ", which the game cannot run on (it takes " +
                         text(key.playable, key.type) + "); playing on the default " +
                         text(fallback));
  return fallback;
}

}  // namespace

prefs::Store& storeOf(const Component& component) {
  return PrefsService::of(component.scene());
}

void LevelLoader::load(Key key, const prefs::Store& store) {
  const prefs::KeyId id = keyId(key);
  const FieldRef& field = kFields.at(id);
  const SavedKey& saved = savedKey(key);
  if (field.intField != nullptr) {
    if (const auto value = store.readInt(id))
      this->*field.intField = played(saved, id, *value, saved.intDefault, store);
  } else {
    if (const auto value = store.readFloat(id))
      this->*field.floatField = played(saved, id, *value, saved.floatDefault, store);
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
