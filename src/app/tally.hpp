#pragma once
// What a run of the game has come to, read from the game's state after every frame: the cars
// built (each finished car that parks, once), the cars sold (each that is sold, once), the balance
// (the saved "money"), the game time at which each milestone was first reached, and what was bought
// on the upgrade panels, when. It only reads: headless play and the balance report watch the game
// through it, whoever plays.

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

  // Starts from the store's balance, tutorial step and upgrades as they are now (a resumed save's
  // steps count as reached, and its upgrades as bought, before this run).
  explicit Tally(const prefs::Store& store);

  // Call after every frame. The balance, the tutorial step and the counts the panels raise are
  // read every frame (an array read each); the cars every few frames (a parked or sold car stays
  // so for seconds, far longer than that).
  void observe(const Scene& scene);

  int carsBuilt() const { return built_; }
  int carsSold() const { return sold_; }
  int money() const { return money_; }
  // Everything the balance has risen by in this run (collections), what was spent left out.
  long long earned() const { return earned_; }
  // Game seconds at which the milestone was first reached in this run, if it was.
  std::optional<double> reached(int milestone) const { return reached_[milestone]; }
  // Every purchase of this run, in the order they were made: one per step a count rose by.
  const std::vector<Purchase>& purchases() const { return purchases_; }

 private:
  static constexpr unsigned kCarScanFrames = 10;
  static constexpr std::size_t kUpgradeKinds = 11;  // the counts and levels the panels raise

  void notePurchases(double now);
  void scanCars(const Scene& scene, double now);
  void reach(int milestone, double now);

  struct Car {
    NodeRef node;
    bool sold = false;
  };

  const prefs::Store& store_;
  int money_;
  long long earned_ = 0;
  int highestMoney_;
  int tut_;
  int built_ = 0;
  int sold_ = 0;
  unsigned framesSinceScan_ = 0;
  std::vector<Car> cars_;  // the parked or sold cars still in the scene
  std::array<std::optional<double>, kMilestoneCount> reached_{};
  std::array<int, kUpgradeKinds> upgrades_{};  // each count or level as last seen
  std::vector<Purchase> purchases_;
};

}  // namespace gy
