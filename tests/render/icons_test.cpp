// The web page's icons: shrinking a picture and cutting its corners round, and the icons the
// factory gives, read back from their files.

#include <stb/stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "app/desktop/icons.hpp"
#include "gl_fixture.hpp"

namespace gy::test {
namespace {

Rgba filled(glm::ivec2 size, glm::u8vec4 colour) {
  Rgba p{size, {}};
  for (int i = 0; i < size.x * size.y; ++i)
    p.px.insert(p.px.end(), {colour.r, colour.g, colour.b, colour.a});
  return p;
}

glm::ivec4 pixel(const Rgba& p, int x, int y) {
  const std::size_t i = (std::size_t(y) * std::size_t(p.size.x) + std::size_t(x)) * 4;
  return {p.px[i], p.px[i + 1], p.px[i + 2], p.px[i + 3]};
}

TEST(IconPicture, ShrinkAveragesWhatEachPixelCoversWeightedByAlpha) {
  // Left half red, right half blue, and the top-right quarter transparent black.
  Rgba from = filled({4, 4}, {255, 0, 0, 255});
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) {
      const std::size_t i = (std::size_t(y) * 4 + std::size_t(x)) * 4;
      const bool top = y < 2;
      from.px[i] = 0;
      from.px[i + 2] = top ? 0 : 255;
      from.px[i + 3] = top ? 0 : 255;
    }
  const Rgba two = shrink(from, {2, 2});
  EXPECT_EQ(pixel(two, 0, 0), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(pixel(two, 1, 0).a, 0);
  EXPECT_EQ(pixel(two, 1, 1), glm::ivec4(0, 0, 255, 255));

  // Into one pixel: the transparent quarter lends no black, only its lack of cover.
  const Rgba one = shrink(from, {1, 1});
  EXPECT_EQ(pixel(one, 0, 0), glm::ivec4(170, 0, 85, 191));

  // A size that does not divide: 3 to 2, the middle source pixel shared half and half.
  Rgba row = filled({3, 1}, {0, 0, 0, 255});
  row.px[4] = 200;  // the middle pixel's red
  const Rgba two3 = shrink(row, {2, 1});
  EXPECT_EQ(pixel(two3, 0, 0).r, 67);
  EXPECT_EQ(pixel(two3, 1, 0).r, 67);

  EXPECT_THROW(shrink(from, {8, 8}), std::invalid_argument);
  EXPECT_THROW(shrink(from, {0, 2}), std::invalid_argument);
}

TEST(IconPicture, RoundCornersClearsTheCornersOnly) {
  const Rgba p = roundCorners(filled({100, 100}, {10, 20, 30, 255}), 0.2f);
  for (const glm::ivec2 corner : {glm::ivec2(0, 0), {99, 0}, {0, 99}, {99, 99}, {3, 3}})
    EXPECT_EQ(pixel(p, corner.x, corner.y).a, 0) << corner.x << ", " << corner.y;
  for (const glm::ivec2 inside : {glm::ivec2(50, 50), {50, 0}, {0, 50}, {99, 50}, {20, 20}})
    EXPECT_EQ(pixel(p, inside.x, inside.y), glm::ivec4(10, 20, 30, 255))
        << inside.x << ", " << inside.y;
  // On the arc: partly covered.
  const int edge = pixel(p, 5, 5).a;
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

struct Loaded {
  int w = 0, h = 0;
  std::vector<glm::ivec4> px;
  glm::ivec4 at(int x, int y) const { return px[std::size_t(y * w + x)]; }
};

Loaded load(const std::filesystem::path& file) {
  Loaded l;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &l.w, &l.h, &channels, 4);
  if (!data) return l;
  for (int i = 0; i < l.w * l.h; ++i)
    l.px.emplace_back(data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]);
  stbi_image_free(data);
  return l;
}

TEST(Icons, TheFactoryGivesEveryIconAtItsSize) {
  glContext();
  const auto dir =
      std::filesystem::temp_directory_path() / ("gearyard-icons-" + std::to_string(::getpid()));
  std::ostringstream out, err;
  ASSERT_EQ(writeIcons({dir / "icons", std::nullopt}, out, err), 0) << err.str();
  for (const IconFile& f : iconFiles()) {
    SCOPED_TRACE(f.name);
    const Loaded icon = load(dir / "icons" / f.name);
    ASSERT_EQ(icon.w, f.size);
    ASSERT_EQ(icon.h, f.size);
    const int last = f.size - 1;
    for (const glm::ivec2 c : {glm::ivec2(0, 0), {last, 0}, {0, last}, {last, last}})
      EXPECT_EQ(icon.at(c.x, c.y).a, f.rounded ? 0 : 255);
    EXPECT_EQ(icon.at(f.size / 2, f.size / 2).a, 255);
    // A picture of the factory, not a flat fill: many colours, the truck's red among them.
    std::set<int> colours;
    bool red = false;
    for (const glm::ivec4 p : icon.px) {
      if (p.a < 255) continue;
      colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
      red = red || (p.r > 150 && p.g < 90 && p.b < 90);
    }
    EXPECT_GT(colours.size(), f.size >= 180 ? 40u : 10u);
    EXPECT_TRUE(red) << "no red of the tow truck";
  }
  std::filesystem::remove_all(dir);
}

TEST(Icons, AFolderThatCannotBeMadeIsAnError) {
  glContext();
  const auto file = std::filesystem::temp_directory_path() /
                    ("gearyard-icons-file-" + std::to_string(::getpid()));
  { std::ofstream(file) << "a file where the folder would go"; }
  std::ostringstream out, err;
  EXPECT_EQ(writeIcons({file / "icons", std::nullopt}, out, err), 1);
  EXPECT_NE(err.str().find("cannot make the folder"), std::string::npos) << err.str();
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace gy::test
