#include "app/desktop/gl_window.hpp"

#include <cstdlib>
#include <stdexcept>

#include <SDL.h>
#include <epoxy/gl.h>

#include "render/gl.hpp"

namespace gy::desktop {

namespace {

std::string sdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

bool tryContext(SDL_Window* window, int profile, int major, int minor, void** out) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  *out = SDL_GL_CreateContext(window);
  return *out != nullptr;
}

}  // namespace

bool GlWindow::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

GlWindow::GlWindow(const WindowOptions& options) {
  // SDL picks the offscreen driver only when asked; without a display it is the one that works.
  if (!displayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a finger is a touch, not also a mouse
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(sdlError("no video"));
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the ground's shadows are counted in it
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.size.x, options.size.y, flags);
  if (!window_) {
    const std::string why = sdlError("no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(why);
  }
  if (!tryContext(window_, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, &context_) &&
      !tryContext(window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, &context_)) {
    const std::string why = sdlError("no OpenGL 3.3 or OpenGL ES 3.0 context");
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 GlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void GlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

std::string GlWindow::describe() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(render::currentFlavour() == render::GlFlavour::Desktop33 ? "OpenGL 3.3 core"
                                                                              : "OpenGL ES 3.0") +
         " (" + (version ? version : "?") + ", " + (renderer ? renderer : "?") + ")";
}

}  // namespace gy::desktop
