// gearyard in the browser: the page's program. It opens the save on the page's IndexedDB folder,
// loads the factory, and plays a frame at each of the browser's animation frames (physics in its
// fixed steps, as in the window), drawing with WebGL2 into the canvas. A small test hook (the
// gy_hook_ functions below, wrapped as window.gearyard by the page) reads the game for the
// browser tests.

#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/probe.hpp"
#include "app/selector.hpp"
#include "app/web/page.hpp"
#include "app/web/sound.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/save_path.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/web/storage.hpp"
#include "platform/ui/graphic.hpp"
#include "render/frame_renderer.hpp"

namespace {

// Where the page preloads the game's files (see src/app/web/CMakeLists.txt).
constexpr const char* kSceneFile = "/assets/factory.json";

// A frame longer than this (a tab in the background, a debugger stop) plays as this long, so the
// game does not jump.
constexpr double kLongestFrame = 0.1;

struct Game {
  std::unique_ptr<gy::prefs::SqliteStore> store;
  std::unique_ptr<gy::Scene> scene;
  std::unique_ptr<gy::web::Page> page;
  std::unique_ptr<gy::render::FrameRenderer> renderer;
  double before = 0.0;  // ms, the previous frame's start
  long frames = 0;
  double firstFrameAt = -1;  // ms since the page started loading
  double workMs = 0.0;       // a frame's update and drawing, smoothed
  double workTotalMs = 0.0;  // and all of them summed
  double worstMs = 0.0;      // the longest since the hook last asked
  std::string reply;         // the hook's last answer
};

Game* game = nullptr;

EM_JS(void, gy_page_failed, (const char* message), {
  if (Module.gearyardFailed) Module.gearyardFailed(UTF8ToString(message));
});
EM_JS(void, gy_page_first_frame, (), {
  if (Module.gearyardFirstFrame) Module.gearyardFirstFrame();
});

void frame() {
  Game& g = *game;
  const double start = emscripten_get_now();
  try {
    g.page->fit();
    const gy::render::Viewport& vp = g.page->viewport();
    g.scene->service<gy::Screen>().setSize(glm::vec2(vp.size));
    const double dt = g.frames == 0 ? 1.0 / 60.0 : (start - g.before) / 1000.0;
    g.scene->runFrame(float(std::clamp(dt, 0.0, kLongestFrame)));
    g.renderer->draw(*g.scene, g.page->drawable(), vp);
    gy::web::syncSaveFolder();
  } catch (const std::exception& e) {
    emscripten_cancel_main_loop();
    gy_page_failed((std::string("the game stopped: ") + e.what()).c_str());
    return;
  }
  g.before = start;
  const double work = emscripten_get_now() - start;
  g.workMs = g.frames == 0 ? work : g.workMs + (work - g.workMs) * 0.05;
  g.workTotalMs += work;
  g.worstMs = std::max(g.worstMs, work);
  if (g.frames++ == 0) {
    g.firstFrameAt = emscripten_get_now();
    gy_page_first_frame();
  }
}

const char* answer(const nlohmann::json& j) {
  game->reply = j.dump();
  return game->reply.c_str();
}

const char* failure(const std::exception& e) {
  return answer(nlohmann::json{{"error", e.what()}});
}

}  // namespace

// [SECTION] The test hook (window.gearyard)
extern "C" {

// A field as the scenario runner reads it ("#player.position", "#managepanel.active"), or
// "prefs.KEY" for a saved key; JSON.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_read(const char* path) {
  if (!game || !game->scene) return "null";
  try {
    return answer(gy::readValue(*game->scene, *game->store, path));
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// Writes a field as the scenario's "set" does, or "prefs.KEY" (committed with the next frame);
// "{}" or {"error": ...}.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_write(const char* path, const char* value) {
  if (!game || !game->scene) return "null";
  try {
    const std::string key = path;
    const nlohmann::json v = nlohmann::json::parse(value);
    if (key.rfind("prefs.", 0) == 0) {
      const auto id = gy::keyTable().find(key.substr(6));
      if (!id) return answer(nlohmann::json{{"error", "unknown preference key " + key}});
      if (gy::keyTable().info(*id).type == gy::prefs::ValueType::Int)
        game->store->setInt(*id, v.get<int>());
      else
        game->store->setFloat(*id, v.get<float>());
      return "{}";
    }
    gy::writeField(*game->scene, key, v);
    return "{}";
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// The centre of an overlay element (the first drawable of the selected node) as [x, y] CSS
// pixels on the canvas, where a finger taps it; null when it shows nothing to tap.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_point(const char* selector) {
  if (!game || !game->scene) return "null";
  try {
    const gy::Node& node = gy::nodeOf(gy::resolveSelector(*game->scene, selector));
    const auto* graphic = node.getComponent<gy::Graphic>();
    if (!graphic || !node.activeInHierarchy()) return answer(nullptr);
    const gy::ScreenRect r = graphic->screenRect();
    const glm::vec2 at = game->page->toCss((r.min + r.max) * 0.5f);
    return answer(nlohmann::json::array({at.x, at.y}));
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// What the engine computes for the probe's fixed scene (app/probe.hpp), for the browser test to
// hold against the desktop build's `gearyard probe`.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_probe() {
  if (!game) return "null";
  try {
    game->reply = gy::engineProbe();
    return game->reply.c_str();
  } catch (const std::exception& e) {
    return failure(e);
  }
}

// {"frames", "firstFrameAt" (ms after the page began loading), "frameMs" (a frame's update and
// drawing, smoothed), "workTotalMs" (all frames' summed), "worstMs" (the longest since the last
// call), "savesSynced"}.
EMSCRIPTEN_KEEPALIVE const char* gy_hook_stats() {
  if (!game) return "null";
  const double worst = game->worstMs;
  game->worstMs = 0.0;
  return answer(nlohmann::json{{"frames", game->frames},
                               {"firstFrameAt", game->firstFrameAt},
                               {"frameMs", game->workMs},
                               {"workTotalMs", game->workTotalMs},
                               {"worstMs", worst},
                               {"savesSynced", gy::web::savesSynced()}});
}

}  // extern "C"

int main() {
  game = new Game;  // lives as long as the page
  if (const std::string why = gy::web::saveUnreadable(); !why.empty()) {
    gy_page_failed(("the save in this browser could not be read (" + why +
                    "); it is left as it is: reload the page to try again")
                       .c_str());
    return 1;
  }
  try {
    game->store =
        std::make_unique<gy::prefs::SqliteStore>(gy::keyTable(), gy::prefs::defaultSavePath());
    game->scene =
        gy::loadWorld(kSceneFile, *game->store, gy::Screen::kDefaultSize, gy::web::pageSound());
    gy::web::addVibration(*game->scene);
    game->page = std::make_unique<gy::web::Page>(game->scene->service<gy::Input>());
    game->renderer = std::make_unique<gy::render::FrameRenderer>();
  } catch (const std::exception& e) {
    gy_page_failed(e.what());
    return 1;
  }
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
