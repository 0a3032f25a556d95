#include "app/tally.hpp"

#include <algorithm>

#include "game/paint/spraymanager.hpp"
#include "game/repair/wreckedcar.hpp"
#include "game/sales/wholecar.hpp"
#include "game/state/keys.hpp"
#include "game/upgrades/extention.hpp"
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

// What the paid zones open. An expansion, by the kind its zone's flags make it (as the zone names
// it) and the key its payments are saved under; it opens when the key reaches the zone's price.
struct Expansion {
  std::string_view kind;  // extention::kindName()
  Key key;
  std::string_view name;
};
constexpr auto kExpansions = std::to_array<Expansion>({
    {"main expansion", Key::extendmoney, "main expansion"},
    {"heavy line", Key::extendheavy, "heavy and formula lines"},
    {"vehicle", Key::extendveh, "vehicle"},
    {"manager", Key::extendmanager, "manager's office"},
    {"paint line", Key::extendpaint, "paint room"},
    {"repair shop", Key::extendrepair, "repair room"},
    {"tow truck", Key::towmoney, "tow truck 2"},  // the player's own is the first
    {"second tow truck", Key::towmoney1, "tow truck 3"},
    {"third tow truck", Key::towmoney2, "tow truck 4"},
});
// A space unlock raises its kind's count by one; the count names the spaces there are.
constexpr auto kSpaces = std::to_array<Upgrade>({
    {Key::parkingspace, "parking space ", 0},
    {Key::repairspace, "repair space ", 0},
    {Key::activetool, "repair tool ", 0},
});

// A panel raises a count by one a press. A rise by more than this in one frame is a save changed
// by hand (a script setting a key), not bought: it is taken as a new starting point, as a resumed
// save is, rather than listed step by step.
constexpr long long kMostStepsAtOnce = 100;

std::string purchaseName(const Upgrade& u, long long reached) {
  return std::string(u.name) + std::to_string(reached + u.shownFrom);
}

// Follows a count to its value now, with a name for each step it rose by (only the steps that
// reach 1 or more: a count below 0 is a damaged save). A count that falls is followed down; a
// rise by more than kMostStepsAtOnce is a new starting point.
template <class Event>
void followCount(const prefs::Store& store, const Upgrade& u, int& seen, double now,
                 std::vector<Event>& events) {
  const long long count = savedInt(store, u.key);
  if (count == seen) return;
  if (count > seen && count - seen <= kMostStepsAtOnce)
    for (long long reached = std::max(seen + 1LL, 1LL); reached <= count; ++reached)
      events.push_back({purchaseName(u, reached), now});
  seen = static_cast<int>(count);
}

}  // namespace

std::string_view Tally::milestoneName(int milestone) {
  static constexpr std::array<std::string_view, kMilestoneCount> kNames = {
      "first_car_built", "first_sale",      "first_collection", "tutorial_step_1",
      "tutorial_step_2", "tutorial_step_3", "tutorial_step_4",  "tutorial_step_5",
      "tutorial_step_6", "first_repair",    "first_paint_job"};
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
  static_assert(kExpansions.size() == kExpansionKinds && kSpaces.size() == kSpaceKinds);
  for (std::size_t i = 0; i < kExpansions.size(); ++i)
    paid_[i] = savedInt(store, kExpansions[i].key);
  for (std::size_t i = 0; i < kSpaces.size(); ++i)
    spaces_[i] = savedInt(store, kSpaces[i].key);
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
  if (!pricesRead_) readPrices(scene);
  noteOpenings(now);
  if (++framesSinceScan_ >= kCarScanFrames) {
    framesSinceScan_ = 0;
    scanCars(scene, now);
  }
}

void Tally::notePurchases(double now) {
  for (std::size_t i = 0; i < kUpgrades.size(); ++i)
    followCount(store_, kUpgrades[i], upgrades_[i], now, purchases_);
}

// The price of each kind's zone, hidden ones too (a hall not opened yet holds its own zones). The
// payments seen at the start that reach it were opened before this run.
void Tally::readPrices(const Scene& scene) {
  pricesRead_ = true;
  scene.forEachNode([&](Node& n) {
    const extention* zone = n.getComponent<extention>();
    if (!zone) return;
    for (std::size_t i = 0; i < kExpansions.size(); ++i)
      if (kExpansions[i].kind == zone->kindName()) prices_[i] = zone->nimtoextend;
  });
  for (std::size_t i = 0; i < kExpansions.size(); ++i)
    open_[i] = prices_[i] && paid_[i] >= *prices_[i];
}

void Tally::noteOpenings(double now) {
  for (std::size_t i = 0; i < kExpansions.size(); ++i) {
    paid_[i] = savedInt(store_, kExpansions[i].key);
    const bool open = prices_[i] && paid_[i] >= *prices_[i];
    if (open && !open_[i]) openings_.push_back({std::string(kExpansions[i].name), now});
    open_[i] = open;
  }
  for (std::size_t i = 0; i < kSpaces.size(); ++i)
    followCount(store_, kSpaces[i], spaces_[i], now, openings_);
}

void Tally::scanCars(const Scene& scene, double now) {
  // Sold cars that drove off are recycled by the scene: their handles go stale.
  std::erase_if(cars_, [](const Car& c) { return !c.node; });
  // What has never been shown has not been painted, mended, parked or sold: the components that
  // went live are all there is to look at.
  scene.forEachLived<spraymanager>([&](const spraymanager& line) {
    if (line.node().getComponent<spraymanager>() != &line) return;
    // A painted car rolls out for seconds: each roll-out is a job done.
    if (line.finished && !rollingOut_) {
      ++paintJobs_;
      reach(kFirstPaintJob, now);
    }
    rollingOut_ = line.finished;
  });
  scene.forEachLived<wreckedcar>([&](const wreckedcar& wreck) {
    Node& n = wreck.node();
    if (n.getComponent<wreckedcar>() != &wreck) return;
    // A car waits in its bay until it is mended; then it drives out.
    auto seen = std::find_if(wrecks_.begin(), wrecks_.end(),
                             [&](const Wreck& w) { return w.node == NodeRef(&n); });
    if (seen == wrecks_.end()) seen = wrecks_.insert(wrecks_.end(), Wreck{&n});
    const bool waiting = wreck.waiting();
    if (seen->waiting && !waiting) {
      ++repairs_;
      reach(kFirstRepair, now);
    }
    seen->waiting = waiting;
  });
  scene.forEachLived<wholecar>([&](const wholecar& lived) {
    Node& n = lived.node();
    if (n.getComponent<wholecar>() != &lived || n.getComponent<wreckedcar>()) return;
    const wholecar* car = &lived;
    if (!(car->parked || car->sold)) return;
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
