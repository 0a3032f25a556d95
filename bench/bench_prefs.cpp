// Costs of the preference store on the frame thread: a read and a write in memory, and the
// once-per-frame commit to disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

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

// One frame's commit: 30 keys changed, then written in one transaction.
void BM_SqliteCommit30Keys(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("gearyard-bench-" + std::to_string(::getpid()) + "-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  {
    gy::prefs::SqliteStore store(keyTable(), dir / "save.db");
    int frame = 0;
    for (auto _ : state) {
      ++frame;
      for (KeyId id = 0; id < 30; ++id) {
        if (keyTable().info(id).type == ValueType::Int) {
          store.setInt(id, frame);
        } else {
          store.setFloat(id, static_cast<float>(frame));
        }
      }
      store.commit();
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SqliteCommit30Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
