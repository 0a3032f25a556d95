#pragma once
// What a run of the game has come to, read from the game's state after every frame: the cars
// built (each finished car that parks, once), the cars sold (each that is sold, once), the balance
// (the saved "money") and the game time at which each milestone was first reached. It only reads:
// headless play and the balance report watch the game through it, whoever plays.

#include <array>
#include <optional>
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

  // Starts from the store's balance and tutorial step as they are now (a resumed save's steps
  // count as reached before this run).
  explicit Tally(const prefs::Store& store);

  // Call after every frame. The balance and the tutorial step are read every frame; the cars every
  // few frames (a parked or sold car stays so for seconds, far longer than that).
  void observe(const Scene& scene);

  int carsBuilt() const { return built_; }
  int carsSold() const { return sold_; }
  int money() const { return money_; }
  // Game seconds at which the milestone was first reached in this run, if it was.
  std::optional<double> reached(int milestone) const { return reached_[milestone]; }

 private:
  static constexpr unsigned kCarScanFrames = 10;

  void scanCars(const Scene& scene, double now);
  void reach(int milestone, double now);

  struct Car {
    NodeRef node;
    bool sold = false;
  };

  const prefs::Store& store_;
  int money_;
  int highestMoney_;
  int tut_;
  int built_ = 0;
  int sold_ = 0;
  unsigned framesSinceScan_ = 0;
  std::vector<Car> cars_;  // the parked or sold cars still in the scene
  std::array<std::optional<double>, kMilestoneCount> reached_{};
};

}  // namespace gy
