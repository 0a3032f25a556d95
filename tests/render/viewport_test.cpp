#include <gtest/gtest.h>

#include "render/viewport.hpp"

namespace gy::render {
namespace {

struct Fit {
  glm::ivec2 drawable, window;
  glm::ivec2 origin, size;
};

TEST(Viewport, TallWindowsAreFilledAndWideOnesGetACentredPortraitStrip) {
  const Fit cases[] = {
      {{1080, 1920}, {1080, 1920}, {0, 0}, {1080, 1920}},  // the phone the layout is made for
      {{1080, 2400}, {540, 1200}, {0, 0}, {1080, 2400}},   // a taller phone, high-DPI
      {{1280, 720}, {1280, 720}, {437, 0}, {405, 720}},    // a landscape desktop window
      {{0, 0}, {0, 0}, {0, 0}, {1, 1}},                    // minimised
  };
  for (const Fit& c : cases) {
    const Viewport v = fitViewport(c.drawable, c.window);
    EXPECT_EQ(v.origin, c.origin) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_EQ(v.size, c.size) << c.drawable.x << "x" << c.drawable.y;
  }
}

TEST(Viewport, WindowPointsLandOnTheGameScreenFromItsBottomLeft) {
  // High-DPI: two pixels a point; the game strip starts 876 pixels in.
  const glm::ivec2 drawable{2560, 1440};
  const Viewport v = fitViewport(drawable, {1280, 720});
  EXPECT_FLOAT_EQ(v.pixelsPerPoint, 2.0f);
  const glm::vec2 topLeftOfStrip = v.toScreen({float(v.origin.x) / 2.0f, 0.0f}, drawable);
  EXPECT_FLOAT_EQ(topLeftOfStrip.x, 0.0f);
  EXPECT_FLOAT_EQ(topLeftOfStrip.y, float(v.size.y));
  const glm::vec2 bottomOfWindow = v.toScreen({640.0f, 720.0f}, drawable);
  EXPECT_FLOAT_EQ(bottomOfWindow.y, 0.0f);
  EXPECT_FLOAT_EQ(bottomOfWindow.x, 1280.0f - float(v.origin.x));
  EXPECT_LT(v.toScreen({10.0f, 300.0f}, drawable).x, 0.0f) << "a point in the bar is off the game";
}

}  // namespace
}  // namespace gy::render
