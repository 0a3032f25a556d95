#pragma once
// What a run of the game has come to, read from the game's state after every frame: the cars
// built (each finished car that parks, once), the cars sold (each that is sold, once), the balance
// (the saved "money"), the game time at which each milestone was first reached, what was bought
// on the upgrade panels and what the paid zones opened, when. It only reads: headless play and the
// balance report watch the game through it, whoever plays.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.hpp"

namespace gy {

class Scene;
namespace prefs {
class Store;
}

class Tally {
 public:
  // The milestones, in the order the game usually reaches them. A tutorial step is the saved
  // "tut" key taking that value; a collection is the balance rising above its highest so far.
  enum Milestone {
    kFirstCarBuilt,
    kFirstSale,
    kFirstCollection,
    kTutorialStep1,
    kTutorialStep6 = kTutorialStep1 + 5,
    kFirstRepair,
    kFirstPaintJob,
    kMilestoneCount
  };
  static std::string_view milestoneName(int milestone);

  // A step bought on an upgrade panel, named as the player would say it ("worker 3", "speed +1",
  // "tires level 2": levels count from 1, as the panel shows them), and the game seconds of the
  // frame it was seen in.
  struct Purchase {
    std::string name;
    double gameSeconds;
  };

  // Something a paid zone opened, named as the player would say it: an expansion whose kind's
  // saved payments reached its price ("main expansion", "heavy and formula lines", "tow truck 2"),
  // or one more space of a kind ("parking space 2", "repair space 1", "repair tool 2"); and the
  // game seconds of the frame it was seen in.
  struct Opening {
    std::string name;
    double gameSeconds;
  };

  // Starts from the store's balance, tutorial step, upgrades and openings as they are now (a
  // resumed save's steps count as reached, its upgrades as bought and its zones as opened, before
  // this run).
  explicit Tally(const prefs::Store& store);

  // Call after every frame. The balance, the tutorial step and the counts the panels raise are
  // read every frame (an array read each), and so are the zones' keys and counts (their prices
  // are read from the scene's expansion zones once, at the first call); the cars every few frames
  // (a parked or sold car stays so for seconds, far longer than that).
  void observe(const Scene& scene);

  int carsBuilt() const { return built_; }
  int carsSold() const { return sold_; }
  // Wrecked cars mended in the repair shop: each that stopped waiting in its bay.
  int repairs() const { return repairs_; }
  // Paint jobs finished on the paint line: each car found painted and rolling out.
  int paintJobs() const { return paintJobs_; }
  int money() const { return money_; }
  // Everything the balance has risen by in this run (collections), what was spent left out.
  long long earned() const { return earned_; }
  // Game seconds at which the milestone was first reached in this run, if it was.
  std::optional<double> reached(int milestone) const { return reached_[milestone]; }
  // Every purchase of this run, in the order they were made: one per step a count rose by.
  const std::vector<Purchase>& purchases() const { return purchases_; }
  // Every opening of this run, in the order they happened: one per expansion opened and one per
  // step a space count rose by.
  const std::vector<Opening>& openings() const { return openings_; }

 private:
  static constexpr unsigned kCarScanFrames = 10;
  static constexpr std::size_t kUpgradeKinds = 11;  // the counts and levels the panels raise
  static constexpr std::size_t kExpansionKinds = 9;
  static constexpr std::size_t kSpaceKinds = 3;  // parking spaces, repair spaces, repair tools

  void notePurchases(double now);
  void readPrices(const Scene& scene);
  void noteOpenings(double now);
  void scanCars(const Scene& scene, double now);
  void reach(int milestone, double now);

  struct Car {
    NodeRef node;
    bool sold = false;
  };
  struct Wreck {
    NodeRef node;
    bool waiting = false;
  };

  const prefs::Store& store_;
  int money_;
  long long earned_ = 0;
  int highestMoney_;
  int tut_;
  int built_ = 0;
  int sold_ = 0;
  int repairs_ = 0;
  int paintJobs_ = 0;
  bool rollingOut_ = false;    // the paint line's car rolls out, as last seen
  std::vector<Wreck> wrecks_;  // the repair shop's cars, as last seen
  unsigned framesSinceScan_ = 0;
  std::vector<Car> cars_;  // the parked or sold cars still in the scene
  std::array<std::optional<double>, kMilestoneCount> reached_{};
  std::array<int, kUpgradeKinds> upgrades_{};  // each count or level as last seen
  std::vector<Purchase> purchases_;
  bool pricesRead_ = false;
  std::array<std::optional<int>, kExpansionKinds> prices_{};  // none: no zone of that kind
  std::array<int, kExpansionKinds> paid_{};                   // each kind's key as last seen
  std::array<bool, kExpansionKinds> open_{};
  std::array<int, kSpaceKinds> spaces_{};  // each count as last seen
  std::vector<Opening> openings_;
};

}  // namespace gy
