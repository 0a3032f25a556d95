// Headless play of the whole factory from a fresh store: frames per wall second once the floor is
// busy (a few game minutes in), with the autopilot at the pointer and with nobody, and an hour of
// game time (216,000 frames) with the autopilot, for its pace and its memory: the resident size
// after ten minutes and at the end, and the peak (VmHWM), which should stay flat.
// Pin it to one core to compare runs: taskset -c 2 build/release/bench/bench_play

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/play.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace {

struct Game {
  explicit Game(bool autopilot)
      : run(*scene, store, autopilot ? std::optional(1u) : std::nullopt) {}
  gy::prefs::MemoryStore store{gy::keyTable()};
  std::unique_ptr<gy::Scene> scene =
      gy::loadWorld(gy::defaultSceneFile(), store, gy::Screen::kDefaultSize);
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

}  // namespace
