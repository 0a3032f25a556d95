// gearyard in the browser: the page's program. It opens the save on the page's IndexedDB folder,
// loads the factory, and plays a frame at each of the browser's animation frames (physics in its
// fixed steps, as in the window), drawing with WebGL2 into the canvas. The test build of the page
// adds a hook for the browser tests (test_hook.cpp); the shipped one has none.

#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "app/web/game.hpp"
#include "app/web/sound.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/save_path.hpp"
#include "platform/prefs/web/storage.hpp"

namespace {

// Where the page preloads the game's files (see src/app/web/CMakeLists.txt).
constexpr const char* kSceneFile = "/assets/factory.json";

// A frame longer than this (a tab in the background, a debugger stop) plays as this long, so the
// game does not jump.
constexpr double kLongestFrame = 0.1;

gy::web::Game* game = nullptr;

EM_JS(void, gy_page_failed, (const char* message), {
  if (Module.gearyardFailed) Module.gearyardFailed(UTF8ToString(message));
});
EM_JS(void, gy_page_first_frame, (), {
  if (Module.gearyardFirstFrame) Module.gearyardFirstFrame();
});

void frame() {
  gy::web::Game& g = *game;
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

}  // namespace

gy::web::Game* gy::web::runningGame() {
  return game;
}

int main() {
  game = new gy::web::Game;  // lives as long as the page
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
