#pragma once
// The game the page plays: its save, its scene, the canvas and the renderer, and the frame
// figures the test build's hook reports. main.cpp makes it once and keeps it as long as the page.

#include <memory>
#include <string>

#include "app/web/page.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "render/frame_renderer.hpp"

namespace gy::web {

struct Game {
  std::unique_ptr<prefs::SqliteStore> store;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<Page> page;
  std::unique_ptr<render::FrameRenderer> renderer;
  double before = 0.0;  // ms, the previous frame's start
  long frames = 0;
  double firstFrameAt = -1;  // ms since the page started loading
  double workMs = 0.0;       // a frame's update and drawing, smoothed
  double workTotalMs = 0.0;  // and all of them summed
  double worstMs = 0.0;      // the longest since the hook last asked
};

// The page's game once main has made it, else nullptr.
Game* runningGame();

}  // namespace gy::web
