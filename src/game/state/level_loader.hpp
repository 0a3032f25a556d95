#pragma once

#include <algorithm>
#include <climits>

#include "game/state/keys.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

class Component;

// The saved state of the game `component` plays in: its scene's preference store. Every component
// reads and writes the store this one way: levelLoader.Loadmoney(storeOf(*this)).
prefs::Store& storeOf(const Component& component);

// A sum worked out in a wider type, stored in an int key: a balance at the top of the key's
// range (an edited or damaged save) stays there rather than wrapping round.
inline int saturatedInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A component's private copy of the saved state: one field per key, named like the key, holding
// the key's default until loaded. It is only a cache; the store decides. Load right before using
// a value, and save right after changing it:
//
//   state.Loadmoney(store);
//   if (state.money >= price) {
//     state.money -= price;
//     state.Savemoney(store);
//   }
//
// The store is passed in because components create their record in their constructor, before a
// store is reachable. It must be built on keyTable().
struct LevelLoader {
#define GY_LEVEL_LOADER_FIELD(name, type, value, values) type name = value;
  GY_SAVED_KEYS(GY_LEVEL_LOADER_FIELD)
#undef GY_LEVEL_LOADER_FIELD

  // If the store has the key, sets the field to its value; otherwise leaves the field as it is.
  // A stored value the game cannot run on (outside the key's playable values, keys.hpp) sets the
  // field to the key's default instead, and the store notes it, once per key: the value stays in
  // the store as it is.
  void load(Key key, const prefs::Store& store);
  // Writes the field to the store (visible to every reader at once, on disk at the next commit).
  void save(Key key, prefs::Store& store) const;

  void Loadtool(const prefs::Store& store) {
    load(Key::activetool, store);
  }
  void Savetool(prefs::Store& store) const {
    save(Key::activetool, store);
  }
  void Loadrepairspace(const prefs::Store& store) {
    load(Key::repairspace, store);
  }
  void Saverepairspace(prefs::Store& store) const {
    save(Key::repairspace, store);
  }
  void Loadformula(const prefs::Store& store) {
    load(Key::formula1, store);
  }
  void Saveformula(prefs::Store& store) const {
    save(Key::formula1, store);
  }
  void Loadheavy(const prefs::Store& store) {
    load(Key::heavy, store);
  }
  void Saveheavy(prefs::Store& store) const {
    save(Key::heavy, store);
  }
  void Loadrepair(const prefs::Store& store) {
    load(Key::extendrepair, store);
  }
  void Saverepair(prefs::Store& store) const {
    save(Key::extendrepair, store);
  }
  void Loadhextent(const prefs::Store& store) {
    load(Key::extendheavy, store);
  }
  void Savehextent(prefs::Store& store) const {
    save(Key::extendheavy, store);
  }
  void Loadhemployees(const prefs::Store& store) {
    load(Key::hemployees, store);
  }
  void Savehemployees(prefs::Store& store) const {
    save(Key::hemployees, store);
  }
  void Loadmoney(const prefs::Store& store) {
    load(Key::money, store);
  }
  void Savemoney(prefs::Store& store) const {
    save(Key::money, store);
  }
  void Loadparking(const prefs::Store& store) {
    load(Key::parkingspace, store);
  }
  void Saveparking(prefs::Store& store) const {
    save(Key::parkingspace, store);
  }
};

}  // namespace gy
