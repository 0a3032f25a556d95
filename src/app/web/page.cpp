/*
 * Ties the page's canvas to the game: it makes the WebGL2 context, keeps the canvas's pixels in
 * step with its CSS box and turns browser events into pointer input. The callbacks find their Page
 * through the user pointer; the CSS position they pass on is converted with the viewport that
 * fit() last stored, then goes through the pointer gate to the Input.
 */
#include "app/web/page.hpp"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gy::web {

namespace {

constexpr const char* kCanvas = "#canvas";

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto& page = *static_cast<Page*>(user);
  const glm::vec2 at{float(e->targetX), float(e->targetY)};
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 0) page.press(Page::Source::Mouse, 0, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      page.move(Page::Source::Mouse, 0, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) page.lift(Page::Source::Mouse, 0, at);
      break;
    // Whatever button is held, the press ends here, since a release outside the canvas would not
    // reach the canvas's own mouseup listener.
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      page.lift(Page::Source::Mouse, 0, at);
      break;
    default:
      return EM_FALSE;
  }
  return EM_TRUE;
}

// Returning true keeps the browser from scrolling, zooming or making mouse events of a touch.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto& page = *static_cast<Page*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that did not change in this event.
    if (!t.isChanged) continue;
    const glm::vec2 at{float(t.targetX), float(t.targetY)};
    const int id = int(t.identifier);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        page.press(Page::Source::Finger, id, at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        page.move(Page::Source::Finger, id, at);
        break;
      default:  // end and cancel
        page.lift(Page::Source::Finger, id, at);
        break;
    }
  }
  return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<Page*>(user)->letGo();
  return EM_FALSE;
}

}  // namespace

Page::Page(Input& input) : input_(input) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;  // the ground's shadows are counted in it
  attrs.antialias = EM_TRUE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
  // Failure gives zero or a negative code. No listener is set yet, so none is left pointing at the
  // abandoned Page.
  if (ctx <= 0) throw std::runtime_error("this browser gives no WebGL2 context");
  context_ = int(ctx);
  emscripten_webgl_make_context_current(ctx);
  fit();

  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mouseleave_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
}

Page::~Page() {
  // Removes every html5.h listener in the program, not just this Page's; those set here hold its
  // address and must not outlive it.
  emscripten_html5_remove_all_event_listeners();
  emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

void Page::fit() {
  double w = 0.0, h = 0.0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const glm::ivec2 css{std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
  // Rounded from the exact box, not from `css`: a width of 100.4 at ratio 2 gives 201 pixels. The
  // minimum of 1 covers a hidden canvas's empty box.
  const glm::ivec2 pixels{std::max(1, int(std::lround(w * ratio))),
                          std::max(1, int(std::lround(h * ratio)))};
  // Setting a canvas's size clears it even when the size is the same.
  if (pixels != drawable_) emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
  drawable_ = pixels;
  css_ = css;
  viewport_ = render::fitViewport(drawable_, css_);
}

glm::vec2 Page::toScreen(glm::vec2 css) const {
  return viewport_.toScreen(css, drawable_);
}

glm::vec2 Page::toCss(glm::vec2 screen) const {
  // With a drawable 1000 high and origin y 100, screen y 200 is 1000 - 200 - 100 = 700 pixels from
  // the top, or 350 CSS pixels at 2 pixels per point.
  const glm::vec2 pixel{screen.x + float(viewport_.origin.x),
                        float(drawable_.y) - screen.y - float(viewport_.origin.y)};
  return pixel / viewport_.pixelsPerPoint;
}

}  // namespace gy::web
