#pragma once
// The upgrade panels' test floor (data/panels.json): the manager panel and a materials panel on
// the character's overlay, the worker and salesman figures, a generator of each line.

#include <functional>
#include <string>
#include <vector>

#include "game/player/player.hpp"
#include "game/player/yard.hpp"
#include "game/sales/salesman.hpp"
#include "game/upgrades/mangerup.hpp"
#include "game/upgrades/materialsup.hpp"
#include "platform/ui/graphic.hpp"

namespace gy::test {

// Every key as stored (absent or its value), the labels and what shows: a refused press must
// leave all of it as it was.
struct Snapshot {
  std::vector<std::string> keys, labels;
  std::vector<bool> shown;
  bool operator==(const Snapshot&) const = default;
};

struct Panels {
  Yard yard;
  player& hub = yard.get<player>("player");
  MangerUp& manager = yard.get<MangerUp>("managepanel");
  MaterialsUp& materials = yard.get<MaterialsUp>("materialpanel");
  std::vector<salesman*> salesmen;

  explicit Panels(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, "../../upgrades/data/panels.json", setUp) {
    for (int k = 1; k <= 6; ++k)
      salesmen.push_back(node("salesman" + std::to_string(k)).getComponent<salesman>());
  }

  Node& node(const std::string& name) const { return yard.node(name.c_str()); }
  std::string label(const std::string& name) const { return node(name).getComponent<Text>()->text; }
  std::string icon(const std::string& name) const {
    return node(name).getComponent<Image>()->picture;
  }
  prefs::Store& store() { return yard.store; }
  int key(Key k) { return getKey(yard.store, k); }
  float floatKey(Key k) { return yard.store.getFloat(static_cast<prefs::KeyId>(k)); }
  void set(Key k, int value) { setKey(yard.store, k, value); }
  std::string counter() const { return hub.moneycounter->text; }

  Snapshot snapshot() {
    Snapshot s;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
      const auto id = static_cast<prefs::KeyId>(i);
      if (!yard.store.hasKey(id))
        s.keys.push_back("absent");
      else if (kSavedKeys[i].type == prefs::ValueType::Float)
        s.keys.push_back(std::to_string(yard.store.getFloat(id)));
      else
        s.keys.push_back(std::to_string(yard.store.getInt(id)));
    }
    for (Text* t : node("player").getComponentsInChildren<Text>(true))
      s.labels.push_back(t->text);
    for (Image* i : node("materialpanel").getComponentsInChildren<Image>(true))
      s.labels.push_back(i->picture);
    for (int k = 1; k <= 12; ++k)
      s.shown.push_back(node("worker" + std::to_string(k)).activeSelf());
    for (salesman* m : salesmen)
      s.shown.push_back(m->node().activeSelf());
    s.shown.push_back(node("pop").activeSelf());
    s.shown.push_back(manager.up);
    return s;
  }
};

}  // namespace gy::test
