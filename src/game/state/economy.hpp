#pragma once
// The game's money, in one place: what a sale and a collection pay, what the material levels add,
// the bills, the paint job, and the manager panel's fixed prices. The other prices (workers,
// material levels, paid zones) are scene data.

#include <array>

#include "game/state/keys.hpp"
#include "game/state/level_loader.hpp"

namespace gy::economy {

// A sold car pays this at the collection; the materials panel's sell price starts from it.
inline constexpr int kCarPrice = 1000;

// What a material level adds: to a collection, once per pile whatever the number of cars; to the
// sell price the materials panel shows. The heavy line's level adds to neither.
struct MaterialBonus {
  Key key;
  int LevelLoader::*level;
  int perLevel;
};
inline constexpr std::array<MaterialBonus, 5> kMaterialBonus{{
    {Key::carbody, &LevelLoader::carbody, 40},
    {Key::engines, &LevelLoader::engines, 30},
    {Key::chassis, &LevelLoader::chassis, 20},
    {Key::tires, &LevelLoader::tires, 10},
    {Key::formula1, &LevelLoader::formula1, 30},
}};

// The bonus of the levels `levels` holds (loaded by the caller), in a type that cannot overflow.
inline long long materialBonus(const LevelLoader& levels) {
  long long sum = 0;
  for (const MaterialBonus& b : kMaterialBonus)
    sum += static_cast<long long>(levels.*b.level) * b.perLevel;
  return sum;
}

// What a collection of a pile that holds `soldcars` pays: the cars and the bonus once.
inline long long pileCollection(int soldcars, const LevelLoader& levels) {
  return static_cast<long long>(soldcars) * kCarPrice + materialBonus(levels);
}

inline constexpr int kBillPays = 40;        // a flying bill, when it arrives
inline constexpr int kPaintJobPays = 1500;  // a painted car, at once

// The manager panel's fixed prices.
inline constexpr int kSpeedPrice = 3500;
inline constexpr int kCapacityPrice = 9000;
inline constexpr int kSalesmanPrice = 10000;

}  // namespace gy::economy
