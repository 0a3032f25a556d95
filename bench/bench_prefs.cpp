// Costs of the preference store on the frame thread: a read and a write in memory, and the
// once-per-frame commit to disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "game/state/keys.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store.hpp"

namespace {

using gy::keyTable;
using gy::kKeyCount;
using gy::prefs::KeyId;
using gy::prefs::ValueType;

// The int keys of the game, to cycle through.
std::vector<KeyId> intKeys() {
  std::vector<KeyId> ids;
  for (KeyId id = 0; id < kKeyCount; ++id) {
    if (keyTable().info(id).type == ValueType::Int) ids.push_back(id);
  }
  return ids;
}

void BM_StoreReadInt(benchmark::State& state) {
  gy::prefs::MemoryStore store(keyTable());
  const std::vector<KeyId> ids = intKeys();
  for (KeyId id : ids)
    store.setInt(id, id);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt(ids[i]));
    if (++i == ids.size()) i = 0;
  }
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreWriteInt(benchmark::State& state) {
  gy::prefs::MemoryStore store(keyTable());
  const std::vector<KeyId> ids = intKeys();
  std::size_t i = 0;
  int value = 0;
  for (auto _ : state) {
    store.setInt(ids[i], ++value);
    if (++i == ids.size()) i = 0;
  }
  benchmark::DoNotOptimize(store.pendingWrites());
}
BENCHMARK(BM_StoreWriteInt);

// A folder of its own for one benchmark's save, removed afterwards.
class BenchDir {
 public:
  BenchDir()
      : path_(std::filesystem::temp_directory_path() /
              ("gearyard-bench-" + std::to_string(::getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {}
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path save() const { return path_ / "save.db"; }

 private:
  std::filesystem::path path_;
};

// A busy frame: 30 keys changed to the frame number.
void changeKeys(gy::prefs::Store& store, int frame) {
  for (KeyId id = 0; id < 30; ++id) {
    if (keyTable().info(id).type == ValueType::Int) {
      store.setInt(id, frame);
    } else {
      store.setFloat(id, static_cast<float>(frame));
    }
  }
}

// One frame's commit: 30 keys changed, then written in one transaction.
void BM_SqliteCommit30Keys(benchmark::State& state) {
  const BenchDir dir;
  gy::prefs::SqliteStore store(keyTable(), dir.save());
  int frame = 0;
  for (auto _ : state) {
    changeKeys(store, ++frame);
    store.commit();
  }
}
BENCHMARK(BM_SqliteCommit30Keys)->Unit(benchmark::kMicrosecond);

// The worst frame: 6,000 frames (100 s of play at 60 fps, so this takes 100 s) of 30 changed keys
// each, every commit timed on its own. The frames are paced as the game paces them: the store's
// log is copied back between commits, on a thread of its own, and only a game that never leaves
// a gap between commits would make a commit do it. A frame at 60 fps has 16.7 ms for everything;
// the counters give the slowest commit, the 99th percentile and the median in microseconds.
void BM_SqliteWorstFrameCommit(benchmark::State& state) {
  constexpr int kFrames = 6000;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / state.range(0));
  std::vector<double> micros;
  micros.reserve(kFrames);
  for (auto _ : state) {
    const BenchDir dir;
    gy::prefs::SqliteStore store(keyTable(), dir.save());
    auto nextFrame = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= kFrames; ++frame) {
      changeKeys(store, frame);
      const auto start = std::chrono::steady_clock::now();
      store.commit();
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      nextFrame += period;
      std::this_thread::sleep_until(nextFrame);
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["max_us"] = micros.back();
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_SqliteWorstFrameCommit)
    ->ArgName("fps")
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
