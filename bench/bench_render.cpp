// The world renderer: one frame of the whole factory as the game's camera sees it at the start,
// drawn at 1280 x 720 into an offscreen target; and whole frames of the game as a window shows
// them; and the upload of a painted car's skin, as the paint line sends it each frame. glFinish
// waits for the picture, so the time is the frame's real cost (with Mesa's llvmpipe,
// LP_NUM_THREADS sets the cores it draws with).

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/desktop/gl_window.hpp"
#include "app/late_game.hpp"
#include "app/play.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/anim/route_follower.hpp"
#include "platform/core/node.hpp"
#include "platform/prefs/store.hpp"
#include "render/draw_list.hpp"
#include "render/frame_renderer.hpp"
#include "render/offscreen.hpp"
#include "render/paint_textures.hpp"
#include "render/scene_renderer.hpp"

namespace {

constexpr glm::ivec2 kSize{1280, 720};

void BM_WorldFrame(benchmark::State& state) {
  gy::desktop::GlWindow window(gy::desktop::WindowOptions{"bench", {64, 64}, false, false});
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

// Whole frames of `scene` as the window draws them, offscreen at `size`, timed to the last pixel.
void drawWholeFrames(benchmark::State& state, const gy::Scene& scene, glm::ivec2 size,
                     const gy::render::Viewport& vp) {
  gy::render::OffscreenTarget target(size);
  gy::render::FrameRenderer renderer;
  target.bind();
  gy::render::FrameStats stats;
  for (auto _ : state) {
    stats = renderer.draw(scene, size, vp);
    glFinish();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A whole frame as the window draws it, the overlay included: a phone held upright (720 x 1280,
// the game filling it) and a desktop window of 1280 x 720 (the game in its 9:16 strip).
void BM_GameFrame(benchmark::State& state) {
  const glm::ivec2 size{int(state.range(0)), int(state.range(1))};
  gy::desktop::GlWindow window(gy::desktop::WindowOptions{"bench", {64, 64}, false, false});
  gy::prefs::MemoryStore store(gy::keyTable());
  const gy::render::Viewport vp = gy::render::fitViewport(size, size);
  auto scene = gy::loadWorld(gy::defaultSceneFile(), store, glm::vec2(vp.size));
  scene->runFrame(1.0f / 60.0f);  // the overlay fits the screen
  drawWholeFrames(state, *scene, size, vp);
}
BENCHMARK(BM_GameFrame)
    ->Args({720, 1280})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same frames in the late game: a store with everything bought, every hall, room and line open,
// five game minutes into the autopilot's play (the staff, the cars on the lot and the line, the
// hired tow on its round).
void BM_LateGameFrame(benchmark::State& state) {
  const glm::ivec2 size{int(state.range(0)), int(state.range(1))};
  gy::desktop::GlWindow window(gy::desktop::WindowOptions{"bench", {64, 64}, false, false});
  gy::prefs::MemoryStore store(gy::keyTable());
  gy::buyEverything(store);
  const gy::render::Viewport vp = gy::render::fitViewport(size, size);
  auto scene = gy::loadWorld(gy::defaultSceneFile(), store, glm::vec2(vp.size));
  scene->findByName("hiredtow")->getComponent<gy::RouteFollower>()->play();
  gy::HeadlessRun run(*scene, store, 1u);
  for (int f = 0; f < 5 * 3600; ++f)
    run.frame();
  drawWholeFrames(state, *scene, size, vp);
}
BENCHMARK(BM_LateGameFrame)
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

// A painted skin of 256 x 256 texels: the rectangle one stamp changes (20 x 20, in the middle of
// the texture, read out of its whole rows) and the whole of it (a new layout or a fresh coat).
void BM_PaintUpload(benchmark::State& state) {
  constexpr glm::ivec2 kSkin{256, 256};
  const int side = int(state.range(0));
  gy::desktop::GlWindow window(gy::desktop::WindowOptions{"bench", {64, 64}, false, false});
  std::vector<std::uint8_t> rgba(std::size_t(kSkin.x) * kSkin.y * 4, 128);
  const gy::render::Texture texture = gy::render::makeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSkin.x, kSkin.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  const gy::TexelRect rect{(kSkin.x - side) / 2, (kSkin.y - side) / 2, side, side};
  int texels = 0;
  for (auto _ : state) {
    rgba[(std::size_t(rect.y) * kSkin.x + rect.x) * 4] ^= 1;  // a change the driver cannot skip
    texels = gy::render::uploadTexels(texture, kSkin, rgba.data(), rect);
    glFinish();
  }
  state.counters["texels"] = texels;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * texels * 4);
}
BENCHMARK(BM_PaintUpload)->Arg(20)->Arg(256)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
