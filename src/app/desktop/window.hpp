#pragma once
// The game in a window (SDL2 + OpenGL), and pictures of it rendered offscreen.

#include <filesystem>
#include <iosfwd>
#include <optional>

#include <glm/glm.hpp>

namespace gy {

class Scene;

// Whether a window can be opened here (a display is there).
bool windowAvailable();

// Plays `scene` in a resizable window at the display's refresh rate until the window is closed
// or Escape is pressed. The mouse is the pointer, the first finger the first touch; F3 shows the
// frame time and draw calls. Throws std::runtime_error when no window or context can be made.
void playInWindow(Scene& scene);

struct ScreenshotOptions {
  std::filesystem::path out;
  long frames = 60;                               // frames played before the picture (1/60 s each)
  glm::ivec2 size{540, 960};                      // the picture, in pixels
  std::optional<std::filesystem::path> scenario;  // a script run first, from a fresh store
  std::optional<std::filesystem::path> scene;     // instead of the game's own scene
};

// Renders the game offscreen from a fresh store (after the scenario, if any, then `frames`
// frames) and writes a PNG. Returns the program's exit code: 0, the scenario's failure code, or
// 1 when nothing could be drawn or written (the reason on `err`).
int screenshot(const ScreenshotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gy
