#include "render/text_layout.hpp"

#include <algorithm>

namespace gy::render {

namespace {

// Characters of UTF-8 text; a byte sequence that is not one (or a character outside the font)
// still counts as one character, which the font draws as '?'.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    out.push_back(lead < 0x80 ? char32_t(lead) : U'?');
    i += length;
  }
  return out;
}

float widthOf(const Font& font, std::u32string_view line) {
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    w += font.glyph(line[i]).advance;
    if (i + 1 < line.size()) w += font.kerning(line[i], line[i + 1]);
  }
  return w;
}

// Greedy wrapping at spaces to `width` ems; a word wider than that keeps a line of its own.
std::vector<std::u32string> wrap(const Font& font, const std::u32string& text, float width) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(U'\n', start), text.size());
    std::u32string line;
    std::size_t word = start;
    while (word < end) {
      const std::size_t space = std::min(text.find(U' ', word), end);
      const std::u32string_view w(text.data() + word, space - word);
      std::u32string tried = line.empty() ? std::u32string(w) : line + U' ' + std::u32string(w);
      if (!line.empty() && widthOf(font, tried) > width) {
        lines.push_back(line);
        tried = std::u32string(w);
      }
      line = std::move(tried);
      word = space + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

TextLayout layoutText(const Font& font, std::string_view utf8, glm::vec2 box, float fontSize,
                      TextAlign align) {
  TextLayout out;
  const std::u32string text = decode(utf8);
  if (fontSize <= 0.0f || text.find_first_not_of(U" \n") == std::u32string::npos) return out;

  // Step 1: the largest size up to fontSize at which the wrapped text fits the box.
  const float inkHeight = font.ascent() - font.descent();
  std::vector<std::u32string> lines;
  float size = fontSize;
  glm::vec2 extent{0.0f};
  for (int attempt = 0; attempt < 40; ++attempt, size *= 0.92f) {
    lines = wrap(font, text, box.x / size);
    float widest = 0.0f;
    for (const std::u32string& l : lines)
      widest = std::max(widest, widthOf(font, l));
    extent = glm::vec2(widest, float(lines.size() - 1) * font.lineHeight() + inkHeight) * size;
    if (extent.x <= box.x && extent.y <= box.y) break;
  }

  // Step 2: pens on each line's baseline, from the box's centre.
  out.fontSize = size;
  out.lines = int(lines.size());
  out.extent = extent;
  const float top = align == TextAlign::Centre ? extent.y * 0.5f : box.y * 0.5f;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::u32string& line = lines[n];
    const float width = widthOf(font, line) * size;
    glm::vec2 pen{align == TextAlign::Centre ? -width * 0.5f : -box.x * 0.5f,
                  top - (font.ascent() + float(n) * font.lineHeight()) * size};
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Glyph& g = font.glyph(line[i]);
      if (!g.blank())
        out.glyphs.push_back({pen + g.min * size, pen + g.max * size, g.uvMin, g.uvMax});
      pen.x += g.advance * size;
      if (i + 1 < line.size()) pen.x += font.kerning(line[i], line[i + 1]) * size;
    }
  }
  return out;
}

}  // namespace gy::render
