#pragma once
// Laying out a label in its box: lines split at "\n", words wrapped at spaces to the box's
// width, and the font shrunk (and the words wrapped again) until the whole text fits the box.
// Positions are in the box's own units (layout pixels on the screen), from the box's centre,
// y up; no GL involved.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "render/font.hpp"

namespace gy::render {

enum class TextAlign {
  Centre,   // every line centred, the block centred in the box (the game's labels)
  TopLeft,  // lines from the box's top-left corner (the readout)
};

struct PlacedGlyph {
  glm::vec2 min, max;      // the quad, from the box's centre, y up
  glm::vec2 uvMin, uvMax;  // in the font's atlas
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // none for a blank text
  float fontSize = 0.0f;            // the size the text was set at after shrinking
  int lines = 0;
  glm::vec2 extent{0.0f};  // the ink block's width and height at that size
};

TextLayout layoutText(const Font& font, std::string_view utf8, glm::vec2 box, float fontSize,
                      TextAlign align = TextAlign::Centre);

}  // namespace gy::render
