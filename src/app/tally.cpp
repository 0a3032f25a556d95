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

// What the upgrade panels buy: a saved count or level that each purchase raises by one, and the
// name of the step reached. The panel shows levels counting from 1: a stored level 1 is "level 2".
struct Upgrade {
  Key key;
  std::string_view name;
  int shownFrom;  // 0 for a count, 1 for a level
};
constexpr auto kUpgrades = std::to_array<Upgrade>({
    {Key::employees, "worker ", 0},
    {Key::hemployees, "heavy-line worker ", 0},
    {Key::salesmen, "salesman ", 0},
    {Key::speedup, "speed +", 0},
    {Key::capaup, "capacity +", 0},
    {Key::chassis, "chassis level ", 1},
    {Key::tires, "tires level ", 1},
    {Key::engines, "engines level ", 1},
    {Key::carbody, "car body level ", 1},
    {Key::formula1, "formula body level ", 1},
    {Key::heavy, "heavy body level ", 1},
});

// A panel raises a count by one a press. A rise by more than this in one frame is a save changed
// by hand (a script setting a key), not bought: it is taken as a new starting point, as a resumed
// save is, rather than listed step by step.
constexpr long long kMostStepsAtOnce = 100;

std::string purchaseName(const Upgrade& u, long long reached) {
  return std::string(u.name) + std::to_string(reached + u.shownFrom);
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
      tut_(savedInt(store, Key::tut)) {
  static_assert(kUpgrades.size() == kUpgradeKinds);
  for (std::size_t i = 0; i < kUpgrades.size(); ++i)
    upgrades_[i] = savedInt(store, kUpgrades[i].key);
}

void Tally::observe(const Scene& scene) {
  const double now = scene.clock().time();
  const int before = money_;
  money_ = savedInt(store_, Key::money);
  if (money_ > before) earned_ += static_cast<long long>(money_) - before;
  if (money_ > highestMoney_) {
    highestMoney_ = money_;
    reach(kFirstCollection, now);
  }
  if (const int tut = savedInt(store_, Key::tut); tut != tut_) {
    tut_ = tut;
    if (tut >= 1 && tut <= kTutorialStep6 - kTutorialStep1 + 1)
      reach(kTutorialStep1 + tut - 1, now);
  }
  notePurchases(now);
  if (++framesSinceScan_ >= kCarScanFrames) {
    framesSinceScan_ = 0;
    scanCars(scene, now);
  }
}

void Tally::notePurchases(double now) {
  for (std::size_t i = 0; i < kUpgrades.size(); ++i) {
    const long long count = savedInt(store_, kUpgrades[i].key);
    int& seen = upgrades_[i];
    if (count == seen) continue;
    // Only the steps that reach 1 or more are bought: a count below 0 is a damaged save, which
    // the panels sell nothing from. A count that falls is followed down.
    if (count > seen && count - seen <= kMostStepsAtOnce)
      for (long long reached = std::max(seen + 1LL, 1LL); reached <= count; ++reached)
        purchases_.push_back({purchaseName(kUpgrades[i], reached), now});
    seen = static_cast<int>(count);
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
