#include "render/font.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stb/stb_truetype.h>

namespace gy::render {

namespace {

std::vector<unsigned char> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font file " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One glyph's distances as stb_truetype bakes them.
struct Bitmap {
  std::vector<std::uint8_t> texels;
  glm::ivec2 size{0}, offset{0};  // offset: of the top-left texel from the pen, y down
};

Bitmap bakeGlyph(const stbtt_fontinfo& info, float scale, char32_t c) {
  Bitmap b;
  unsigned char* t =
      stbtt_GetCodepointSDF(&info, scale, int(c), Font::kSpread, 128, 128.0f / float(Font::kSpread),
                            &b.size.x, &b.size.y, &b.offset.x, &b.offset.y);
  if (!t) return {};  // a blank glyph (the space)
  b.texels.assign(t, t + std::size_t(b.size.x) * std::size_t(b.size.y));
  stbtt_FreeSDF(t, nullptr);
  return b;
}

}  // namespace

Font::Font(const std::filesystem::path& file) {
  const std::vector<unsigned char> data = readFile(file);
  stbtt_fontinfo info;
  if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    throw std::runtime_error("the font file " + file.string() + " is not a TrueType font");

  const float emPerUnit = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = float(ascent) * emPerUnit;
  descent_ = float(descent) * emPerUnit;
  lineGap_ = float(gap) * emPerUnit;

  // Step 1: each glyph's distances and metrics.
  const float scale = emPerUnit * kBakePixels;
  std::array<Bitmap, kCount> bitmaps;
  for (std::size_t i = 0; i < kCount; ++i) {
    const char32_t c = kFirst + char32_t(i);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, int(c), &advance, &bearing);
    glyphs_[i].advance = float(advance) * emPerUnit;
    bitmaps[i] = bakeGlyph(info, scale, c);
  }

  // Step 2: shelves across an atlas of a fixed width, one texel apart; then its height.
  constexpr int kWidth = 1024;
  std::array<glm::ivec2, kCount> at{};
  glm::ivec2 pen{1, 1};
  int shelf = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    const glm::ivec2 size = bitmaps[i].size;
    if (pen.x + size.x + 1 > kWidth) pen = {1, pen.y + shelf + 1}, shelf = 0;
    at[i] = pen;
    pen.x += size.x + 1;
    shelf = std::max(shelf, size.y);
  }
  atlasSize_ = {kWidth, pen.y + shelf + 1};
  atlas_.assign(std::size_t(atlasSize_.x) * std::size_t(atlasSize_.y), 0);

  // Step 3: copy the glyphs in, and their boxes in ems (y up from the baseline).
  for (std::size_t i = 0; i < kCount; ++i) {
    const Bitmap& b = bitmaps[i];
    for (int y = 0; y < b.size.y; ++y)
      std::copy_n(b.texels.begin() + std::ptrdiff_t(y * b.size.x), b.size.x,
                  atlas_.begin() + std::ptrdiff_t((at[i].y + y) * atlasSize_.x + at[i].x));
    if (b.texels.empty()) continue;
    Glyph& g = glyphs_[i];
    g.min = glm::vec2(float(b.offset.x), -float(b.offset.y + b.size.y)) / kBakePixels;
    g.max = glm::vec2(float(b.offset.x + b.size.x), -float(b.offset.y)) / kBakePixels;
    g.uvMin = glm::vec2(at[i]) / glm::vec2(atlasSize_);
    g.uvMax = glm::vec2(at[i] + b.size) / glm::vec2(atlasSize_);
  }

  // Step 4: the kerning of every pair, so the font file is not kept.
  kerning_.resize(kCount * kCount);
  for (std::size_t l = 0; l < kCount; ++l)
    for (std::size_t r = 0; r < kCount; ++r)
      kerning_[l * kCount + r] =
          float(stbtt_GetCodepointKernAdvance(&info, int(kFirst + l), int(kFirst + r))) * emPerUnit;
}

const Glyph& Font::glyph(char32_t c) const {
  return glyphs_[index(c)];
}

float Font::kerning(char32_t left, char32_t right) const {
  return kerning_[index(left) * kCount + index(right)];
}

}  // namespace gy::render
