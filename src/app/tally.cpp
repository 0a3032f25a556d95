#include "app/tally.hpp"

#include <algorithm>

#include "game/sales/wholecar.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

namespace {

// A saved int as the game reads it: the key's default while the store has none.
int savedInt(const prefs::Store& store, Key key) {
  return store.readInt(keyId(key)).value_or(savedKey(key).intDefault);
}

}  // namespace

std::string_view Tally::milestoneName(int milestone) {
  static constexpr std::array<std::string_view, kMilestoneCount> kNames = {
      "first_car_built", "first_sale",      "first_collection",
      "tutorial_step_1", "tutorial_step_2", "tutorial_step_3",
      "tutorial_step_4", "tutorial_step_5", "tutorial_step_6"};
  return kNames.at(static_cast<std::size_t>(milestone));
}

Tally::Tally(const prefs::Store& store)
    : store_(store),
      money_(savedInt(store, Key::money)),
      highestMoney_(money_),
      tut_(savedInt(store, Key::tut)) {}

void Tally::observe(const Scene& scene) {
  const double now = scene.clock().time();
  money_ = savedInt(store_, Key::money);
  if (money_ > highestMoney_) {
    highestMoney_ = money_;
    reach(kFirstCollection, now);
  }
  if (const int tut = savedInt(store_, Key::tut); tut != tut_) {
    tut_ = tut;
    if (tut >= 1 && tut <= kTutorialStep6 - kTutorialStep1 + 1)
      reach(kTutorialStep1 + tut - 1, now);
  }
  if (++framesSinceScan_ >= kCarScanFrames) {
    framesSinceScan_ = 0;
    scanCars(scene, now);
  }
}

void Tally::scanCars(const Scene& scene, double now) {
  // Sold cars that drove off are recycled by the scene: their handles go stale.
  std::erase_if(cars_, [](const Car& c) { return !c.node; });
  scene.forEachNode([&](Node& n) {
    const wholecar* car = n.getComponent<wholecar>();
    if (car == nullptr || !(car->parked || car->sold)) return;
    auto seen = std::find_if(cars_.begin(), cars_.end(),
                             [&](const Car& c) { return c.node == NodeRef(&n); });
    if (seen == cars_.end()) {
      // A car seen sold parked in between two looks: it was built all the same.
      seen = cars_.insert(cars_.end(), Car{&n});
      ++built_;
      reach(kFirstCarBuilt, now);
    }
    if (car->sold && !seen->sold) {
      seen->sold = true;
      ++sold_;
      reach(kFirstSale, now);
    }
  });
}

void Tally::reach(int milestone, double now) {
  if (!reached_[milestone]) reached_[milestone] = now;
}

}  // namespace gy
