#pragma once
// The game's window in the browser: the page's canvas with a WebGL2 context, sized to the canvas's
// CSS box times the device pixel ratio, and its touch and mouse events as the game's one pointer
// (html5.h). The desktop's counterpart is src/app/desktop over SDL2.
//
// The pointer: the desktop's rule (platform/input/pointer_gate.hpp). A lifted or cancelled finger,
// a mouse that leaves the canvas while pressed, and a page that loses its focus let go.

#include <glm/glm.hpp>

#include "platform/input/input.hpp"
#include "platform/input/pointer_gate.hpp"
#include "render/viewport.hpp"

namespace gy::web {

class Page {
 public:
  // Makes the WebGL2 context on the canvas "#canvas" and listens to its events, which go to
  // `input`. Throws std::runtime_error when the browser gives no WebGL2 context.
  explicit Page(Input& input);
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Fits the canvas's pixels to its CSS box and the device pixel ratio (a phone turned, a window
  // resized); call once a frame, before drawing.
  void fit();
  glm::ivec2 drawable() const { return drawable_; }  // canvas pixels
  glm::ivec2 cssSize() const { return css_; }        // CSS pixels, which events are given in
  const render::Viewport& viewport() const { return viewport_; }

  // A game screen position (pixels from the bottom-left) as a point on the canvas in CSS pixels
  // from its top-left, where a finger would touch it.
  glm::vec2 toCss(glm::vec2 screen) const;

  // The event handlers' side (called from html5.h's callbacks), in CSS pixels.
  using Source = PointerGate::Source;
  void press(Source by, int finger, glm::vec2 css) {
    gate_.press(input_, by, finger, toScreen(css));
  }
  void move(Source by, int finger, glm::vec2 css) { gate_.move(input_, by, finger, toScreen(css)); }
  void lift(Source by, int finger, glm::vec2 css) { gate_.lift(input_, by, finger, toScreen(css)); }
  void letGo() { gate_.release(input_); }

 private:
  glm::vec2 toScreen(glm::vec2 css) const;

  Input& input_;
  int context_ = 0;
  glm::ivec2 drawable_{1}, css_{1};
  render::Viewport viewport_;
  PointerGate gate_;
};

}  // namespace gy::web
