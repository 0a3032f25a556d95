#pragma once
// A TrueType font baked into a glyph atlas of signed distances (stb_truetype), for the overlay's
// labels. Each printable ASCII glyph (32..126) is baked once at kBakePixels; a texel holds the
// distance to the glyph's outline (0.5 on the edge, more inside), so one atlas draws crisp text
// at any size and can give it an outline. Other characters draw as '?'.
//
// Metrics are in ems (multiply by the font size). The atlas is plain memory: the renderer uploads
// it; layout and tests need no GL.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

namespace gy::render {

struct Glyph {
  glm::vec2 min{0.0f}, max{0.0f};      // the glyph's box from the pen on the baseline, y up, in ems
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // its atlas texels (uv y down: row 0 is the atlas's top)
  float advance = 0.0f;                // to the next pen position, in ems
  bool blank() const { return max.x <= min.x; }
};

class Font {
 public:
  static constexpr float kBakePixels = 56.0f;  // the em size the glyphs are baked at
  static constexpr int kSpread = 8;            // texels of distance kept around each outline

  // Throws std::runtime_error naming the file when it cannot be read or is no TrueType font.
  explicit Font(const std::filesystem::path& file);

  const Glyph& glyph(char32_t c) const;
  // The kerning between two characters, in ems (negative pulls them together).
  float kerning(char32_t left, char32_t right) const;
  float ascent() const { return ascent_; }    // above the baseline, in ems
  float descent() const { return descent_; }  // below the baseline (negative), in ems
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  glm::ivec2 atlasSize() const { return atlasSize_; }
  // One byte a texel, rows top first.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // A texel's value (0..1) on the outline, and how much it changes per texel of distance.
  static constexpr float edgeValue() { return 128.0f / 255.0f; }
  static constexpr float valuePerTexel() { return 128.0f / float(kSpread) / 255.0f; }
  // How many atlas texels one em is.
  static constexpr float texelsPerEm() { return kBakePixels; }

 private:
  static constexpr char32_t kFirst = 32, kLast = 126;
  static bool printable(char32_t c) { return c >= kFirst && c <= kLast; }

  static constexpr std::size_t kCount = kLast - kFirst + 1;
  static std::size_t index(char32_t c) { return printable(c) ? c - kFirst : '?' - kFirst; }

  std::array<Glyph, kCount> glyphs_{};
  std::vector<float> kerning_;  // kCount x kCount, left glyph by row
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
  glm::ivec2 atlasSize_{0};
  std::vector<std::uint8_t> atlas_;
};

}  // namespace gy::render
