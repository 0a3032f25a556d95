#include "app/desktop/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app/desktop/gl_window.hpp"
#include "app/desktop/pointer_feed.hpp"
#include "app/scenario.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/store.hpp"
#include "render/frame_renderer.hpp"
#include "render/offscreen.hpp"

namespace gy {

namespace {

// A frame longer than this (a window being dragged, a debugger stop) plays as this long, so the
// game does not jump.
constexpr float kLongestFrame = 0.1f;

std::string readoutOf(double frameMs, const render::FrameStats& last) {
  char line[160];
  std::snprintf(line, sizeof line, "%.2f ms  %.0f fps\n%d draw calls  %d drawn", frameMs,
                frameMs > 0.0 ? 1000.0 / frameMs : 0.0, last.drawCalls, last.instances);
  return line;
}

}  // namespace

bool windowAvailable() {
  return desktop::GlWindow::displayAvailable();
}

void playInWindow(Scene& scene) {
  desktop::GlWindow window(desktop::WindowOptions{});
  render::FrameRenderer renderer;
  Input& input = scene.service<Input>();
  Screen& screen = scene.service<Screen>();
  PointerFeed pointer;
  bool readout = false;
  double smoothedMs = 16.7;
  render::FrameStats last;
  Uint64 before = SDL_GetPerformanceCounter();
  const double ticks = double(SDL_GetPerformanceFrequency());
  for (bool open = true; open;) {
    const glm::ivec2 drawable = window.drawableSize();
    const render::Viewport vp = render::fitViewport(drawable, window.windowSize());
    for (SDL_Event e; SDL_PollEvent(&e);) {
      if (e.type == SDL_QUIT) open = false;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) open = false;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) readout = !readout;
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_LEAVE))
        pointer.release(input);
      pointer.handle(e, input, vp, drawable, window.windowSize());
    }
    screen.setSize(glm::vec2(vp.size));
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = std::min(float(double(now - before) / ticks), kLongestFrame);
    smoothedMs += (double(now - before) / ticks * 1000.0 - smoothedMs) * 0.1;
    before = now;
    scene.runFrame(dt);
    last =
        renderer.draw(scene, drawable, vp, readout ? readoutOf(smoothedMs, last) : std::string());
    window.swap();
  }
}

int screenshot(const ScreenshotOptions& options, std::ostream& out, std::ostream& err) {
  desktop::GlWindow window(desktop::WindowOptions{"Gearyard", options.size, false, false});
  render::FrameRenderer renderer;
  const render::Viewport vp = render::fitViewport(options.size, options.size);
  int code = 0;
  bool drawn = false;
  const auto draw = [&](Scene& scene) {
    scene.service<Screen>().setSize(glm::vec2(vp.size));
    for (long i = 0; i < options.frames; ++i)
      scene.runFrame(1.0f / 60.0f);
    scene.runFrame(1.0f / 60.0f);  // the overlay fits the picture's size
    render::OffscreenTarget target(options.size);
    target.bind();
    const render::FrameStats stats = renderer.draw(scene, options.size, vp);
    render::writePng(options.out.string(), options.size, target.readPixels());
    out << "gearyard: wrote " << options.out.string() << " (" << options.size.x << " x "
        << options.size.y << ", " << stats.drawCalls << " draw calls; " << window.describe()
        << ")\n";
    drawn = true;
  };
  if (options.scenario) {
    ScenarioOptions s;
    s.script = *options.scenario;
    s.scene = options.scene;
    s.finished = draw;
    code = runScenario(s, out, err);
  } else {
    prefs::MemoryStore store(keyTable());
    auto scene =
        loadWorld(options.scene ? *options.scene : defaultSceneFile(), store, glm::vec2(vp.size));
    draw(*scene);
  }
  return drawn ? code : (code ? code : 1);
}

}  // namespace gy
