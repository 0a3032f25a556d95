// The factory's words on a phone: on a 412 CSS pixel wide screen at ratio 2 (824 x 1830 pixels)
// every hint, however long its line, is set at 14 CSS pixels or more on a dark backing that keeps
// white text above 4.5:1 whatever lies behind it, and the signs over the stations and rollers
// read at the same size from where the camera follows the character. No GL: the layout only.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/world.hpp"
#include "game/guide/guidehint.hpp"
#include "game/player/cameramovement.hpp"
#include "game/state/keys.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "render/font.hpp"
#include "render/overlay_renderer.hpp"
#include "render/text_layout.hpp"

namespace gy::render {
namespace {

constexpr float kCssWidth = 412.0f, kCssHeight = 915.0f, kRatio = 2.0f;
constexpr float kLeastCssPixels = 14.0f;

const Font& gameFont() {
  static const Font font(defaultFontFile());
  return font;
}

// WCAG's relative luminance of an sRGB colour, and the contrast of two luminances.
float luminance(glm::vec3 c) {
  const auto lin = [](float v) {
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float contrast(float a, float b) {
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

struct Phone {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene =
      loadWorld(defaultSceneFile(), store, glm::vec2(kCssWidth, kCssHeight) * kRatio);
  Phone() { scene->runFrame(1.0f / 60.0f); }  // the overlay fits the screen

  // CSS pixels of a line set in `text`'s box at its size (after any shrinking to fit).
  float cssPixels(const Text& text, const std::string& line) const {
    const TextLayout t =
        layoutText(gameFont(), line, glm::abs(glm::vec2(text.size)), text.fontSize);
    const Canvas* canvas = Canvas::topOf(text.node());
    const float scale = canvas ? canvas->node().localScale().x : 1.0f;
    return t.fontSize * scale / kRatio;
  }
};

std::vector<Text*> textsUnder(const Node& n) {
  return n.getComponentsInChildren<Text>(true);
}

TEST(ReadableOverlay, EveryHintIsFourteenCssPixelsOnADarkBacking) {
  Phone phone;
  std::vector<std::pair<const Text*, std::string>> lines;
  for (const char* group : {"overlay/tutorial", "overlay/hints", "overlay/paintjob"})
    for (const Text* t : textsUnder(*phone.scene->findPath(group)))
      lines.emplace_back(t, t->text);
  // The guide's line changes with the step: each of its lines in its label's box.
  const guidehint* guide = phone.scene->findComponent<guidehint>();
  ASSERT_NE(guide, nullptr);
  const Text* label = guide->label.get();
  ASSERT_NE(label, nullptr);
  for (const std::string& l : guide->lines)
    lines.emplace_back(label, l);
  for (const std::string* l :
       {&guide->loading, &guide->unloading, &guide->board, &guide->waitcar, &guide->collect})
    lines.emplace_back(label, *l);
  ASSERT_GT(lines.size(), 20u);

  for (const auto& [text, line] : lines) {
    SCOPED_TRACE(text->node().name() + ": \"" + line + "\"");
    if (line.empty()) continue;
    EXPECT_GE(phone.cssPixels(*text, line), kLeastCssPixels);
    ASSERT_GT(text->backing, 0.0f);
    // The backing over white, the worst floor for white text.
    const glm::vec3 behind = glm::mix(glm::vec3(1.0f), Text::kBackingColor, text->backing);
    EXPECT_GE(contrast(luminance(text->color), luminance(behind)), 4.5f);
  }
}

TEST(ReadableOverlay, TheStationAndRollerSignsReadFromTheFollowingCamera) {
  Phone phone;
  const Node* signs = phone.scene->findByName("partsigns");
  ASSERT_NE(signs, nullptr);
  const Camera* camera = Camera::main(*phone.scene);
  const cameramovement* rig = phone.scene->findComponent<cameramovement>();
  ASSERT_TRUE(camera && rig);
  // A sign seen from the follow offset's distance: the screen's height spans this many metres.
  const float distance = glm::length(rig->offset);
  const float metresTall = 2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const std::vector<Text*> texts = textsUnder(*signs);
  ASSERT_EQ(texts.size(), 8u);
  for (const Text* t : texts) {
    SCOPED_TRACE(t->text);
    const TextLayout l = layoutText(gameFont(), t->text, glm::abs(glm::vec2(t->size)), t->fontSize);
    const float metres = l.fontSize * t->node().lossyScale().y;
    EXPECT_GE(metres / metresTall * kCssHeight, kLeastCssPixels);
  }
}

}  // namespace
}  // namespace gy::render
