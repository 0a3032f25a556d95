// Headless play of the whole factory from a fresh store: frames per wall second once the floor is
// busy (a few game minutes in), with the autopilot at the pointer and with nobody, and an hour of
// game time (216,000 frames) with the autopilot, for its pace and its memory: the resident size
// after ten minutes and at the end, and the peak (VmHWM), which should stay flat. The same with
// every worker and salesman hired, the frame rate of a floor run by the hired staff alone against
// the same floor with nobody hired, and an hour of the hired tow clearing a parking row that
// nobody else sells from. And the late game: a store with everything bought, the hired tow,
// the repair shop and the paint line at work and the autopilot playing, its frames a second and
// the distribution of its frames' CPU times, and the same floor with five times the staff.
// Pin it to one core to compare runs: taskset -c 2 build/release/bench/bench_play

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

#include "app/late_game.hpp"
#include "app/play.hpp"
#include "app/world.hpp"
#include "game/carriers/factoryworker.hpp"
#include "game/repair/adtow.hpp"
#include "game/sales/salesman.hpp"
#include "game/sales/wholecar.hpp"
#include "game/state/keys.hpp"
#include "platform/anim/route_follower.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace {

// A store with every worker and salesman hired that the factory has room for.
std::unique_ptr<gy::prefs::MemoryStore> storeWith(bool staff) {
  auto store = std::make_unique<gy::prefs::MemoryStore>(gy::keyTable());
  if (staff) {
    store->setInt(gy::keyId(gy::Key::employees), 12);
    store->setInt(gy::keyId(gy::Key::salesmen), 6);
  }
  return store;
}

struct Game {
  explicit Game(bool autopilot, bool staff = false) : Game(autopilot, storeWith(staff)) {}
  Game(bool autopilot, std::unique_ptr<gy::prefs::MemoryStore> s)
      : store(std::move(s)),
        scene(gy::loadWorld(gy::defaultSceneFile(), *store, gy::Screen::kDefaultSize)),
        run(*scene, *store, autopilot ? std::optional(1u) : std::nullopt) {}
  std::unique_ptr<gy::prefs::MemoryStore> store;
  std::unique_ptr<gy::Scene> scene;
  gy::HeadlessRun run;
  void play(long frames) {
    for (long f = 0; f < frames; ++f)
      run.frame();
  }
};

// A line of /proc/self/status ("VmHWM", "VmRSS"), in MiB.
double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0.0;
}

void HeadlessFrame(benchmark::State& state) {
  Game game(state.range(0) != 0);
  game.play(3 * 3600);  // a few cars on the line and the floor
  for (auto _ : state)
    game.run.frame();
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cars_sold"] = game.run.tally().carsSold();
  state.counters["nodes"] = static_cast<double>(game.scene->nodeCount());
}
BENCHMARK(HeadlessFrame)->ArgName("autopilot")->Arg(1)->Arg(0)->UseRealTime();

void AnHourOfPlay(benchmark::State& state) {
  for (auto _ : state) {
    Game game(true);
    game.play(10 * 3600);
    state.counters["rss_MiB_10min"] = statusMiB("VmRSS");
    game.play(50 * 3600);
    state.counters["rss_MiB_60min"] = statusMiB("VmRSS");
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["frames_per_s"] = benchmark::Counter(216000.0, benchmark::Counter::kIsRate);
    state.counters["cars_sold"] = game.run.tally().carsSold();
    state.counters["money"] = game.run.tally().money();
    state.counters["nodes"] = static_cast<double>(game.scene->nodeCount());
  }
}
BENCHMARK(AnHourOfPlay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The finished cars standing in the factory (on the line's end, the lot, the sell points, the
// tow), whose nodes come and go with production: what makes the node count move.
double carsAbout(const gy::Scene& scene) {
  int cars = 0;
  scene.forEachNode([&](const gy::Node& n) {
    if (!n.activeInHierarchy()) return false;
    if (n.getComponent<gy::wholecar>()) ++cars;
    return true;
  });
  return cars;
}

// An hour with all twelve workers and six salesmen at work beside the autopilot: memory and the
// node count once the floor is full (twenty minutes in: every spot, sell point and route holds a
// car) and at the end, which should stay flat.
void AnHourWithEveryHire(benchmark::State& state) {
  for (auto _ : state) {
    Game game(true, true);
    game.play(20 * 3600);
    state.counters["rss_MiB_20min"] = statusMiB("VmRSS");
    state.counters["nodes_20min"] = static_cast<double>(game.scene->nodeCount());
    state.counters["cars_20min"] = carsAbout(*game.scene);
    game.play(40 * 3600);
    state.counters["rss_MiB_60min"] = statusMiB("VmRSS");
    state.counters["nodes_60min"] = static_cast<double>(game.scene->nodeCount());
    state.counters["cars_60min"] = carsAbout(*game.scene);
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["frames_per_s"] = benchmark::Counter(216000.0, benchmark::Counter::kIsRate);
    state.counters["cars_sold"] = game.run.tally().carsSold();
  }
}
BENCHMARK(AnHourWithEveryHire)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Frames a second of a floor that the hired staff runs alone (nobody at the pointer), and of the
// same floor with nobody hired, timed in turns in one run; `ratio` is staff over none.
void StaffAtWork(benchmark::State& state) {
  Game staff(false, true), none(false, false);
  staff.play(3 * 3600);
  none.play(3 * 3600);
  double staffSeconds = 0.0, noneSeconds = 0.0;
  constexpr long kTurn = 600;
  for (auto _ : state) {
    for (auto [game, seconds] :
         {std::pair{&staff, &staffSeconds}, std::pair{&none, &noneSeconds}}) {
      const auto start = std::chrono::steady_clock::now();
      game->play(kTurn);
      *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  const double frames = static_cast<double>(state.iterations()) * kTurn;
  state.counters["staff_frames_per_s"] = frames / staffSeconds;
  state.counters["none_frames_per_s"] = frames / noneSeconds;
  state.counters["ratio"] = noneSeconds / staffSeconds;
  state.counters["staff_cars_sold"] = staff.run.tally().carsSold();
}
BENCHMARK(StaffAtWork)->Unit(benchmark::kMillisecond)->UseRealTime();

// An hour of the hired tow: the repair shop open, eight workers feeding the line, nobody at the
// pointer and no salesman, so every car that parks waits for the tow. Its rounds, the money its
// bills paid, and memory and the node count at twenty minutes and at the end, which should stay
// flat (the sold cars are recycled).
void AnHourOfTheHiredTow(benchmark::State& state) {
  for (auto _ : state) {
    auto store = storeWith(false);
    for (auto [key, value] : {std::pair{gy::Key::tut, 6},
                              {gy::Key::extendmoney, 50000},
                              {gy::Key::extendrepair, 25000},
                              {gy::Key::employees, 8}})
      store->setInt(gy::keyId(key), value);
    Game game(false, std::move(store));
    gy::Node* tow = game.scene->findByName("hiredtow");
    tow->getComponent<gy::RouteFollower>()->play();  // hired, as at its sign
    // Each third of the hour: the fewest nodes seen at a second's samples (what stays when
    // the bills and cars in flight have landed), the cars standing at its end, the memory.
    for (const char* third : {"20min", "40min", "60min"}) {
      std::size_t fewest = SIZE_MAX;
      for (int second = 0; second < 20 * 60; ++second) {
        game.play(60);
        fewest = std::min(fewest, game.scene->nodeCount());
      }
      state.counters[std::string("nodes_") + third] = static_cast<double>(game.scene->nodeCount());
      state.counters[std::string("fewest_nodes_") + third] = static_cast<double>(fewest);
      state.counters[std::string("cars_") + third] = carsAbout(*game.scene);
      state.counters[std::string("rss_MiB_") + third] = statusMiB("VmRSS");
    }
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["tow_rounds"] = tow->getComponent<gy::RouteFollower>()->laps();
    state.counters["stacked_at_end"] = static_cast<double>(tow->find("stack")->children().size());
    state.counters["money"] = game.run.tally().money();
    state.counters["cars_built"] = game.run.tally().carsBuilt();
  }
}
BENCHMARK(AnHourOfTheHiredTow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::unique_ptr<gy::prefs::MemoryStore> lateGameStore() {
  auto store = std::make_unique<gy::prefs::MemoryStore>(gy::keyTable());
  gy::buyEverything(*store);
  return store;
}

// Hires the tow as its sign does.
void hireTheTow(gy::Scene& scene) {
  scene.findByName("hiredtow")->getComponent<gy::RouteFollower>()->play();
}

// The CPU time of this thread, in milliseconds: what a frame costs the frame thread.
double threadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Plays `frames` frames and reports frames a wall second and the distribution of the frames' CPU
// times: the median, the 99th and 99.9th percentiles, the slowest frame and how many took longer
// than a 60 Hz phone's 16.7 ms. The first frame, which builds the floor's navigation meshes (the
// scene's and the autopilot's) as the game loads, is reported on its own and left out of these.
void timeFrames(benchmark::State& state, Game& game, long frames) {
  const double first = threadMilliseconds();
  game.run.frame();
  state.counters["first_frame_ms"] = threadMilliseconds() - first;
  std::vector<double> ms(static_cast<std::size_t>(frames));
  const auto start = std::chrono::steady_clock::now();
  for (double& t : ms) {
    const double before = threadMilliseconds();
    game.run.frame();
    t = threadMilliseconds() - before;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto over = std::count_if(ms.begin(), ms.end(), [](double t) { return t > 16.7; });
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<std::size_t>(q * double(ms.size() - 1))]; };
  state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["p999_ms"] = at(0.999);
  state.counters["max_ms"] = ms.back();
  state.counters["frames_over_16.7ms"] = static_cast<double>(over);
  state.counters["cars_sold"] = game.run.tally().carsSold();
  state.counters["money"] = game.run.tally().money();
}

// The late game with the autopilot, the tow hired at once: twenty game minutes.
void LateGame(benchmark::State& state) {
  for (auto _ : state) {
    Game game(true, lateGameStore());
    hireTheTow(*game.scene);
    timeFrames(state, game, 20L * 3600);
  }
}
BENCHMARK(LateGame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A fresh game played by the autopilot for four game hours, through every opening (the second
// hall, the heavy line, the rooms), each of which changes the floor's navigation meshes.
void FourHoursFromAFreshGame(benchmark::State& state) {
  for (auto _ : state) {
    Game game(true);
    timeFrames(state, game, 4L * 60 * 3600);
  }
}
BENCHMARK(FourHoursFromAFreshGame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Every worker and salesman of the scene cloned where it stands, `times` - 1 more of each: the
// clones work the same posts and routes.
void multiplyStaff(gy::Scene& scene, int times) {
  std::vector<gy::Node*> staff;
  scene.forEachNode([&](gy::Node& n) {
    if (n.activeInHierarchy() &&
        (n.getComponent<gy::factoryworker>() || n.getComponent<gy::salesman>()))
      staff.push_back(&n);
  });
  for (gy::Node* one : staff)
    for (int k = 1; k < times; ++k)
      scene.instantiate(*one, one->parent());
}

// The late game's floor run by its staff (nobody at the pointer), and the same with five times
// the staff, timed in turns once both are busy; `ratio` is the frame with five times the staff
// over the frame with the staff as hired.
void LateGameFiveTimesTheStaff(benchmark::State& state) {
  Game once(false, lateGameStore()), five(false, lateGameStore());
  multiplyStaff(*five.scene, 5);
  once.play(3 * 3600);
  five.play(3 * 3600);
  double onceSeconds = 0.0, fiveSeconds = 0.0;
  constexpr long kTurn = 600;
  for (auto _ : state) {
    for (auto [game, seconds] : {std::pair{&once, &onceSeconds}, std::pair{&five, &fiveSeconds}}) {
      const auto start = std::chrono::steady_clock::now();
      game->play(kTurn);
      *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  const double frames = static_cast<double>(state.iterations()) * kTurn;
  state.counters["staff_frames_per_s"] = frames / onceSeconds;
  state.counters["five_times_frames_per_s"] = frames / fiveSeconds;
  state.counters["ratio"] = fiveSeconds / onceSeconds;
}
BENCHMARK(LateGameFiveTimesTheStaff)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
