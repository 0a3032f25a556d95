#pragma once
// Where the game is drawn in a window, and where a pointer in the window lands on the game's
// screen. The game is laid out for a portrait phone (9:16): a window at least that tall for its
// width is the game's screen whole (the overlay fits its width); in a wider one the game's screen
// is a centred 9:16 column, so no part of the overlay is ever cut off, and the world is drawn
// beyond it to the window's sides (see FrameRenderer).

#include <glm/glm.hpp>

namespace gy::render {

struct Viewport {
  glm::ivec2 origin{0};         // drawable pixels from the bottom-left of the window
  glm::ivec2 size{1};           // the game's Screen size, in drawable pixels
  float pixelsPerPoint = 1.0f;  // drawable pixels per window point (2 on many high-DPI screens)

  // A window point (from the top-left, y down, as mouse and touch events give them) as a game
  // screen position (pixels from the game's bottom-left, y up). Points in the bars land outside
  // 0..size.
  glm::vec2 toScreen(glm::vec2 windowPoint, glm::ivec2 drawable) const {
    const glm::vec2 pixel = windowPoint * pixelsPerPoint;
    return {pixel.x - float(origin.x), float(drawable.y) - pixel.y - float(origin.y)};
  }
};

// The tallest aspect the game is laid out for, width over height.
inline constexpr float kPortraitAspect = 9.0f / 16.0f;

inline Viewport fitViewport(glm::ivec2 drawable, glm::ivec2 window) {
  Viewport v;
  drawable = glm::max(drawable, glm::ivec2(1));
  v.pixelsPerPoint = window.x > 0 ? float(drawable.x) / float(window.x) : 1.0f;
  const float aspect = float(drawable.x) / float(drawable.y);
  if (aspect <= kPortraitAspect) {
    v.size = drawable;
    return v;
  }
  const int width = glm::max(1, int(float(drawable.y) * kPortraitAspect + 0.5f));
  v.size = {width, drawable.y};
  v.origin = {(drawable.x - width) / 2, 0};
  return v;
}

}  // namespace gy::render
