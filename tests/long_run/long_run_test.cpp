// Hours of play as a long-playing player plays them: the autopilot plays a fresh game, and a store
// with everything bought, hiring the hired tow once the repair shop stands. From the first sale on,
// every ten game minutes build cars and sell cars, and the scene's node count stays bounded. The
// optimised build plays the full hours; the sanitizer build plays the same runs shorter (the
// lengths come from the build, see CMakeLists.txt).

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/late_game.hpp"
#include "app/play.hpp"
#include "app/tally.hpp"
#include "app/world.hpp"
#include "game/repair/adtow.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

constexpr long kFramesPerMinute = 60L * 60;
constexpr int kWindowMinutes = 10;
// Parts on stacks, cars on the line, the lot and the hired tow, bills in flight: what a busy
// factory holds above the scene as loaded (a fresh game's four hours: 900 to 1,800 from the second
// hall on, up and down with no trend). Clones that pile up (a retired chassis, a sold car, a stack
// that only grows) pass it in hours.
constexpr std::size_t kNodesInFlight = 2500;
// A round of the hired tow lifts what stands on the east row's spots as it passes: a round never
// holds more than the lot and the cars arriving meanwhile.
constexpr std::size_t kMostARound = 16;

struct Window {
  int minute = 0;  // the window's end
  int built = 0;
  int sold = 0;
  std::size_t nodes = 0;
};

struct Played {
  std::vector<Window> windows;  // the figures at the end of each ten minutes
  int firstSaleMinute = -1;
  std::size_t loadedNodes = 0;
  std::size_t mostNodes = 0;
  bool towHired = false;
  std::size_t mostOnTow = 0;  // the hired tow's largest stack of cars
  std::string doing;          // what the autopilot was doing at the end
};

Played play(void (*prepare)(prefs::Store&), int minutes) {
  prefs::MemoryStore store(keyTable());
  prepare(store);
  auto scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  HeadlessRun run(*scene, store, 1);
  Played p;
  p.loadedNodes = scene->nodeCount();
  const adtow* tow = scene->findByName("hiredtow")->getComponent<adtow>();
  for (long f = 1; f <= minutes * kFramesPerMinute; ++f) {
    run.frame();
    if (const Node* stack = tow->parent.get())
      p.mostOnTow = std::max(p.mostOnTow, stack->childCount());
    if (f % kFramesPerMinute != 0) continue;
    const int minute = static_cast<int>(f / kFramesPerMinute);
    p.mostNodes = std::max(p.mostNodes, scene->nodeCount());
    if (p.firstSaleMinute < 0 && run.tally().carsSold() > 0) p.firstSaleMinute = minute;
    if (minute % kWindowMinutes == 0)
      p.windows.push_back(
          {minute, run.tally().carsBuilt(), run.tally().carsSold(), scene->nodeCount()});
  }
  p.towHired = tow->hire;
  p.doing = run.activity();
  return p;
}

// From the first window that starts after the first sale, each window builds and sells.
void expectEveryWindowBuildsAndSells(const Played& p) {
  ASSERT_GE(p.firstSaleMinute, 0) << "no car sold";
  int built = 0, sold = 0, from = 0;
  for (const Window& w : p.windows) {
    if (from >= p.firstSaleMinute) {
      SCOPED_TRACE("game minutes " + std::to_string(from) + " to " + std::to_string(w.minute));
      EXPECT_GT(w.built, built) << "no car built; the autopilot was " << p.doing;
      EXPECT_GT(w.sold, sold) << "no car sold; the autopilot was " << p.doing;
    }
    built = w.built;
    sold = w.sold;
    from = w.minute;
  }
  std::string counts;
  for (const Window& w : p.windows)
    counts += " " + std::to_string(w.nodes);
  EXPECT_LE(p.mostNodes, p.loadedNodes + kNodesInFlight)
      << "nodes pile up: " << p.loadedNodes << " loaded, every ten minutes" << counts;
}

TEST(LongRun, AFreshGamePlayedForHoursBuildsAndSellsInEveryTenMinutes) {
  const Played p = play([](prefs::Store&) {}, GEARYARD_FRESH_MINUTES);
  expectEveryWindowBuildsAndSells(p);
  // The repair shop, and with it the tow, comes in the game's second hour.
  if (GEARYARD_FRESH_MINUTES >= 120) {
    EXPECT_TRUE(p.towHired) << "the autopilot hires the tow";
  }
  EXPECT_LE(p.mostOnTow, kMostARound) << "the tow's stack only grows";
}

// Every purchase made: all hires, zones, unlocks, tools, levels, speeds and capacities.
TEST(LongRun, AStoreWithEverythingBoughtBuildsAndSellsInEveryTenMinutes) {
  const Played p = play(buyEverything, GEARYARD_BOUGHT_MINUTES);
  expectEveryWindowBuildsAndSells(p);
  EXPECT_TRUE(p.towHired) << "the autopilot hires the tow";
  EXPECT_LE(p.mostOnTow, kMostARound) << "the tow's stack only grows";
}

}  // namespace
}  // namespace gy
