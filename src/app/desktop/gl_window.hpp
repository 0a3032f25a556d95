#pragma once
// The desktop's window with an OpenGL context, over SDL2 (src/app/web/page.hpp is the browser's):
// OpenGL 3.3 core where the driver has it, else OpenGL ES 3.0 (the same shaders compile for both,
// see render/gl.hpp). Without a display (no X11 or Wayland) SDL's offscreen driver is used, so
// screenshots and tests need no X server.
//
// One GlWindow at a time: it initialises SDL's video and shuts it down again.

#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace gy::desktop {

struct WindowOptions {
  std::string title = "Gearyard";
  glm::ivec2 size{540, 960};  // in window points (a portrait phone, half size)
  bool visible = true;        // false: a hidden window, for rendering offscreen
  bool vsync = true;
};

class GlWindow {
 public:
  // Throws std::runtime_error with SDL's reason when no window or context can be made.
  explicit GlWindow(const WindowOptions& options);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Whether a display is there to open a visible window on (X11 or Wayland).
  static bool displayAvailable();

  SDL_Window* sdl() const { return window_; }
  // The drawable size in pixels (window points times the display's scale on high-DPI screens).
  glm::ivec2 drawableSize() const;
  // The window size in points, which mouse and touch positions are given in.
  glm::ivec2 windowSize() const;
  void swap();
  // "OpenGL 3.3 core" or "OpenGL ES 3.0", with the driver's renderer string.
  std::string describe() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace gy::desktop
