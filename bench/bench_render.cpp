// The world renderer: one frame of the whole factory as the game's camera sees it at the start,
// drawn at 1280 x 720 into an offscreen target; and whole frames of the game as a window shows
// them. glFinish waits for the picture, so the time is
// the frame's real cost (with Mesa's llvmpipe, LP_NUM_THREADS sets the cores it draws with).

#include <benchmark/benchmark.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/prefs/store.hpp"
#include "render/context.hpp"
#include "render/draw_list.hpp"
#include "render/frame_renderer.hpp"
#include "render/scene_renderer.hpp"

namespace {

constexpr glm::ivec2 kSize{1280, 720};

void BM_WorldFrame(benchmark::State& state) {
  gy::render::GlWindow window(gy::render::WindowOptions{"bench", {64, 64}, false, false});
  gy::prefs::MemoryStore store(gy::keyTable());
  auto scene = gy::loadWorld(gy::defaultSceneFile(), store, glm::vec2(kSize));
  gy::render::OffscreenTarget target(kSize);
  gy::render::SceneRenderer renderer;
  target.bind();
  glViewport(0, 0, kSize.x, kSize.y);
  gy::render::FrameStats stats;
  for (auto _ : state) {
    stats = {};
    renderer.draw(*scene, kSize, stats);
    glFinish();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole frame as the window draws it, the overlay included: a phone held upright (720 x 1280,
// the game filling it) and a desktop window of 1280 x 720 (the game in its 9:16 strip).
void BM_GameFrame(benchmark::State& state) {
  const glm::ivec2 size{int(state.range(0)), int(state.range(1))};
  gy::render::GlWindow window(gy::render::WindowOptions{"bench", {64, 64}, false, false});
  gy::prefs::MemoryStore store(gy::keyTable());
  const gy::render::Viewport vp = gy::render::fitViewport(size, size);
  auto scene = gy::loadWorld(gy::defaultSceneFile(), store, glm::vec2(vp.size));
  scene->runFrame(1.0f / 60.0f);  // the overlay fits the screen
  gy::render::OffscreenTarget target(size);
  gy::render::FrameRenderer renderer;
  target.bind();
  gy::render::FrameStats stats;
  for (auto _ : state) {
    stats = renderer.draw(*scene, size, vp);
    glFinish();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFrame)
    ->Args({720, 1280})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Collecting the frame's draws from the scene, the CPU's part of the frame.
void BM_CollectDraws(benchmark::State& state) {
  gy::prefs::MemoryStore store(gy::keyTable());
  auto scene = gy::loadWorld(gy::defaultSceneFile(), store, glm::vec2(kSize));
  for (auto _ : state)
    benchmark::DoNotOptimize(gy::render::collectDraws(*scene));
}
BENCHMARK(BM_CollectDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
