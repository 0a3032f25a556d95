#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "paint_fixture.hpp"
#include "platform/paintkit/paint_layout.hpp"

namespace gy::test {
namespace {

// Its red part of 0.1 is below the 0.45 a red texel needs, so full strength blue takes a texel out
// of the red count.
constexpr glm::vec3 kBlue{0.1f, 0.3f, 0.9f};

TEST(PaintSurface, LaysEveryFaceOutAtItsDensityInACompactTexture) {
  PaintedNode box("box");
  const PaintSurface& s = box.surface;
  EXPECT_EQ(s.layoutVersion(), 1);
  EXPECT_EQ(s.paintableTexels(), 6 * 24 * 24) << "a unit face is 24 x 24 texels";
  EXPECT_EQ(s.redTexels(), s.paintableTexels()) << "the base coat is the red primer";
  const auto texels = surfaceTexels(s);
  EXPECT_EQ(int(texels.size()), s.paintableTexels());
  for (const SurfaceTexel& t : texels) {
    const glm::vec3 a = glm::abs(t.point);
    EXPECT_NEAR(std::max({a.x, a.y, a.z}), 0.5f, 1e-4f) << "every texel lies on the box";
  }
  const int area = s.size().x * s.size().y;
  // Each 24 x 24 face may use 26 x 26 with a gutter of one texel all round, and packing may add a
  // quarter more: 4056 * 5 / 4 = 5070 texels at most.
  EXPECT_LE(area, 6 * 26 * 26 * 5 / 4) << s.size().x << " x " << s.size().y;

  PaintedNode car("car");
  const int carTexels = int(surfaceTexels(car.surface).size());
  EXPECT_LE(car.surface.size().x * car.surface.size().y, carTexels * 2)
      << car.surface.size().x << " x " << car.surface.size().y << " for " << carTexels;
}

// A node scaled far beyond a car's size is laid out at a lower density that keeps its texture
// within the budget, and still paints; a car at its own size keeps its density.
TEST(PaintSurface, AHugeScaleIsLaidOutWithinTheTextureBudget) {
  struct Case {
    const char* mesh;
    glm::vec3 scale;
    bool withinAtItsDensity;
  };
  const Case cases[] = {
      {"car", glm::vec3(1.0f), true},
      {"box", glm::vec3(1e3f), false},
      {"car", {-1e5f, 1e6f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.mesh << " scaled " << c.scale.x << ", " << c.scale.y << ", " << c.scale.z);
    PaintedNode n(c.mesh, glm::vec3(0.0f), c.scale);
    const PaintSurface& s = n.surface;
    const std::int64_t texels = std::int64_t(s.size().x) * s.size().y;
    EXPECT_LE(texels, kMaxPaintTexels);
    EXPECT_EQ(s.rgba().size(), std::size_t(texels) * 4);
    ASSERT_GT(s.paintableTexels(), 0);
    if (c.withinAtItsDensity) {
      EXPECT_LT(texels, kMaxPaintTexels / 8) << "a car takes a small share of the budget";
    } else {
      EXPECT_GT(texels, kMaxPaintTexels / 4) << "no coarser than it needs";
    }
    // A stamp at a texel's point paints it.
    const SurfaceTexel t = surfaceTexels(s).front();
    n.surface.stamp(n.node.transformPoint(t.point), 1e-3f + glm::length(c.scale) * 0.05f, kBlue);
    EXPECT_EQ(rgbAt(s, t.index), bytes(kBlue));
  }
}

// A stamp paints with full colour inside the inner radius, leaves everything beyond the radius,
// whatever the node's pose: the radius is in world units.
struct StampCase {
  const char* name;
  glm::vec3 euler, scale;
  glm::vec3 localCentre;
  // Share of the radius over which the paint fades: at 0.5 and a radius of 0.35 the full colour
  // reaches 0.175, at 0 it reaches the rim.
  float softness;
};

class Stamp : public testing::TestWithParam<StampCase> {};

TEST_P(Stamp, PaintsWithinTheRadiusAndNothingBeyond) {
  const StampCase& c = GetParam();
  PaintedNode box("box", c.euler, c.scale);
  const glm::ivec3 coat = bytes(box.surface.baseCoat);
  const float r = 0.35f;
  // The centre is given on the node and moved to the world, since a stamp works in world units;
  // under a scale of 3 a local x of 0.2 lies 0.6 from the middle.
  const glm::vec3 centre = box.node.transformPoint(c.localCentre);
  box.surface.stamp(centre, r, kBlue, 1.0f, c.softness);
  int full = 0, between = 0;
  for (const SurfaceTexel& t : surfaceTexels(box.surface)) {
    const float d = glm::distance(box.node.transformPoint(t.point), centre);
    const glm::ivec3 got = rgbAt(box.surface, t.index);
    if (d < (1.0f - c.softness) * r - 1e-3f) {
      EXPECT_EQ(got, bytes(kBlue)) << "at " << d;
      ++full;
    } else if (d > r + 1e-3f) {
      EXPECT_EQ(got, coat) << "at " << d;
    } else {
      // Texels in the fade, or within 0.001 of a limit, may have any colour; they are only counted
      // when changed, so that a stamp that painted nothing fails the test.
      between += got != coat;
    }
  }
  EXPECT_GT(full + between, 50);
}

INSTANTIATE_TEST_SUITE_P(
    PaintSurface, Stamp,
    testing::Values(StampCase{"MidFace", {}, {1, 1, 1}, {0, 0.5f, 0}, 0.5f},
                    StampCase{"HardEdge", {}, {1, 1, 1}, {0.1f, 0.5f, 0.2f}, 0.0f},
                    StampCase{"OnACorner", {}, {1, 1, 1}, {0.45f, 0.45f, 0.5f}, 0.5f},
                    StampCase{"TurnedAndStretched", {0, 90, 0}, {3, 1, 2}, {0.2f, 0.5f, 0}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintSurface, AStampAcrossAnEdgeLeavesNoSeam) {
  PaintedNode box("box");
  const glm::vec3 centre{0.5f, 0.38f, 0.1f};  // on the side face, near the edge with the top
  // The centre is 0.12 below the top edge, so the stamp reaches about 0.33 onto the top. With
  // softness 0.8 the fade begins at 0.07, which leaves a wide ramp on both faces to compare.
  box.surface.stamp(centre, 0.35f, kBlue, 1.0f, 0.8f);
  std::vector<SurfaceTexel> top, side;
  for (const SurfaceTexel& t : surfaceTexels(box.surface)) {
    if (glm::distance(t.point, centre) > 0.4f) continue;
    if (t.normal.y > 0.9f) top.push_back(t);
    if (t.normal.x > 0.9f) side.push_back(t);
  }
  ASSERT_FALSE(top.empty()) << "the stamp crosses onto the top";
  int pairs = 0;
  for (const SurfaceTexel& a : top)
    for (const SurfaceTexel& b : side) {
      const float da = glm::distance(a.point, centre), db = glm::distance(b.point, centre);
      // Only texels at nearly the same distance can be compared, as they should carry the same
      // paint; two levels of 255 are left for rounding and the rest of the distance.
      if (std::abs(da - db) > 5e-4f) continue;
      const glm::ivec3 diff = glm::abs(rgbAt(box.surface, a.index) - rgbAt(box.surface, b.index));
      EXPECT_LE(std::max({diff.x, diff.y, diff.z}), 2) << "at " << da;
      ++pairs;
    }
  EXPECT_GT(pairs, 20);
}

TEST(PaintSurface, GuttersTakeTheColourOfTheirEdge) {
  PaintedNode box("box");
  // The corners are 0.87 from the centre, so a hard stamp of radius 2 covers every face with plain
  // blue.
  box.surface.stamp(glm::vec3(0.0f), 2.0f, kBlue, 1.0f, 0.0f);
  const auto texels = surfaceTexels(box.surface);
  std::set<std::uint32_t> onFaces;
  for (const SurfaceTexel& t : texels)
    onFaces.insert(t.index);
  const int w = box.surface.size().x, h = box.surface.size().y;
  int gutter = 0;
  for (std::uint32_t i : onFaces)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = int(i) % w + dx, y = int(i) / w + dy;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "every face has a gutter";
        const auto j = std::uint32_t(y * w + x);
        if (onFaces.count(j)) continue;
        EXPECT_EQ(rgbAt(box.surface, j), bytes(kBlue)) << "texel " << x << ", " << y;
        // This counts visits, not distinct texels: one side of a lone 24 texel face gives 22 * 3 +
        // 2 * 2 = 70 of them.
        ++gutter;
      }
  EXPECT_GT(gutter, 6 * 4 * 24);
}

// The red count falls by exactly the counted texels that stop being red, and rises again when
// red paint covers them; a reset lays the primer over everything.
TEST(PaintSurface, TheRedCountFollowsTheTexelsThatChangeClass) {
  PaintedNode box("box");
  PaintSurface& s = box.surface;
  const std::vector<std::uint8_t> fresh = s.rgba();
  const auto texels = surfaceTexels(s);
  const auto countRed = [&] {
    return int(std::count_if(texels.begin(), texels.end(),
                             [&](const SurfaceTexel& t) { return isRed(rgbAt(s, t.index)); }));
  };
  struct Step {
    glm::vec3 centre, colour;
    float strength;
  };
  const Step steps[] = {
      {{0, 0.5f, 0}, kBlue, 1.0f},        // blue over red
      {{0.2f, 0.5f, 0.1f}, kBlue, 0.3f},  // a thin coat: some texels turn, some stay red
      {{0.5f, 0.3f, 0.3f}, {0.6f, 0.45f, 0.3f}, 1.0f},  // a colour not quite red
      {{0, 0.5f, 0}, {0.9f, 0.1f, 0.1f}, 1.0f},         // red paint over the blue
  };
  for (const Step& step : steps) {
    const int before = s.redTexels();
    const auto was = s.rgba();
    s.stamp(step.centre, 0.3f, step.colour, step.strength, 0.5f);
    int turned = 0;
    for (const SurfaceTexel& t : texels) {
      const bool r0 = isRed({was[t.index * 4], was[t.index * 4 + 1], was[t.index * 4 + 2]});
      // Adds 1 for a texel that stops being red and takes 1 off for one that becomes red, so the
      // last step gives a negative number and the count must rise.
      turned += int(r0) - int(isRed(rgbAt(s, t.index)));
    }
    EXPECT_NE(turned, 0);
    EXPECT_EQ(s.redTexels(), before - turned);
    EXPECT_EQ(s.redTexels(), countRed());
  }
  s.reset();
  EXPECT_EQ(s.redTexels(), s.paintableTexels());
  EXPECT_EQ(s.rgba(), fresh);
}

TEST(PaintSurface, FixedPartsKeepTheirColourAndAreNeverCounted) {
  PaintedNode car("car");
  PaintSurface& s = car.surface;
  const int total = s.paintableTexels();
  // Fixed vertices point at a texel of their own colour.
  int fixedVertices = 0;
  for (const PaintVertex& v : s.vertices()) {
    if (v.paint.w > 0.5f) continue;
    // Truncating uv times size gives the texel that holds the point, since a texel covers one
    // whole unit.
    const glm::ivec2 xy(v.uv * glm::vec2(s.size()));
    EXPECT_EQ(rgbAt(s, std::uint32_t(xy.y * s.size().x + xy.x)), bytes(glm::vec3(v.paint)));
    ++fixedVertices;
  }
  EXPECT_GT(fixedVertices, 0);

  s.stamp({0, 1, 0}, 5.0f, kBlue, 1.0f, 0.0f);
  EXPECT_EQ(s.redTexels(), 0);
  EXPECT_EQ(s.paintableTexels(), total);
  for (const PaintVertex& v : s.vertices())
    if (v.paint.w <= 0.5f) {
      const glm::ivec2 xy(v.uv * glm::vec2(s.size()));
      EXPECT_EQ(rgbAt(s, std::uint32_t(xy.y * s.size().x + xy.x)), bytes(glm::vec3(v.paint)))
          << "the spray never reaches glass and lamps";
    }
}

// Faces no spray can reach are painted (they show nowhere) but not counted, so that coverage can
// get there: the body's top under the cabin, the side of the cabin behind its window.
TEST(PaintSurface, FacesHiddenInsideTheCarAreNotCounted) {
  PaintedNode car("car");
  PaintSurface& s = car.surface;
  EXPECT_LT(s.paintableTexels(), int(surfaceTexels(s).size()) * 3 / 4);
  struct Spot {
    const char* where;
    glm::vec3 point;
    bool counted;
  };
  const Spot spots[] = {
      {"the body's side", {0.83f, 0.64f, 0.8f}, true},
      {"the bonnet", {0.0f, 0.92f, 1.3f}, true},
      {"the roof", {0.0f, 1.405f, -0.3f}, true},
      {"the body's top under the cabin", {0.0f, 0.87f, -0.3f}, false},
      {"the cabin's side behind the window", {0.7f, 1.12f, -0.3f}, false},
  };
  for (const Spot& spot : spots) {
    s.reset();
    const auto was = s.rgba();
    s.stamp(spot.point, 0.05f, kBlue, 1.0f, 0.0f);
    EXPECT_NE(s.rgba(), was) << spot.where << " takes paint";
    // After the reset all counted texels are red, so the count drops only if the small stamp
    // touched one that counts; a hidden face changes its bytes and leaves the count alone.
    EXPECT_EQ(s.redTexels() < s.paintableTexels(), spot.counted) << spot.where;
  }
}

TEST(PaintSurface, EachReaderGetsWhatChangedSinceTheVersionItSaw) {
  PaintedNode box("box");
  PaintSurface& s = box.surface;
  const TexelRect whole{0, 0, s.size().x, s.size().y};
  EXPECT_EQ(s.changedSince(0), whole) << "after the layout";
  const std::uint64_t laidOut = s.paintVersion();
  EXPECT_EQ(s.changedSince(laidOut), std::nullopt);

  const auto was = s.rgba();
  s.stamp({0.1f, 0.5f, 0.0f}, 0.2f, kBlue);
  glm::ivec2 lo(s.size()), hi(-1);
  for (std::size_t i = 0; i < was.size(); i += 4)
    if (!std::equal(&was[i], &was[i] + 4, &s.rgba()[i])) {
      const glm::ivec2 xy(int(i / 4) % s.size().x, int(i / 4) / s.size().x);
      lo = glm::min(lo, xy);
      hi = glm::max(hi, xy);
    }
  ASSERT_GE(hi.x, 0);
  const TexelRect spot{lo.x, lo.y, hi.x - lo.x + 1, hi.y - lo.y + 1};
  EXPECT_EQ(s.changedSince(laidOut), spot);
  EXPECT_EQ(s.changedSince(laidOut), spot) << "asking again takes nothing away";
  EXPECT_EQ(s.changedSince(0), whole) << "a reader that saw nothing yet still gets everything";
  const std::uint64_t stamped = s.paintVersion();
  EXPECT_EQ(s.changedSince(stamped), std::nullopt);
  s.stamp({5, 5, 5}, 0.2f, kBlue);
  EXPECT_EQ(s.paintVersion(), stamped) << "a stamp that misses changes nothing";

  s.reset();
  EXPECT_EQ(s.changedSince(stamped), whole);
  EXPECT_EQ(s.layoutVersion(), 1) << "a reset keeps the layout";
}

TEST(PaintSurface, AReaderFarBehindGetsEveryChangeItMissed) {
  PaintedNode box("box");
  PaintSurface& s = box.surface;
  const std::uint64_t start = s.paintVersion();
  // Many small stamps across the box's front, far more than the surface keeps apart.
  std::optional<TexelRect> first, last;
  std::uint64_t beforeLast = 0;
  for (int i = 0; i < 100; ++i) {
    beforeLast = s.paintVersion();
    s.stamp({-0.4f + 0.008f * float(i), 0.0f, -0.5f}, 0.05f,
            i % 2 ? kBlue : glm::vec3(0.1f, 0.8f, 0.1f));
    ASSERT_GT(s.paintVersion(), beforeLast) << "stamp " << i << " paints";
    last = s.changedSince(beforeLast);
    if (!first) first = last;
  }
  const std::optional<TexelRect> all = s.changedSince(start);
  ASSERT_TRUE(all && first && last);
  EXPECT_LE(all->x, first->x);
  EXPECT_LE(all->y, first->y);
  EXPECT_GE(all->x + all->width, first->x + first->width) << "the first stamp is still held";
  EXPECT_GE(all->y + all->height, first->y + first->height);
  EXPECT_EQ(s.changedSince(beforeLast), last) << "a reader one stamp behind gets that stamp only";
  EXPECT_LT(last->width * last->height, s.size().x * s.size().y / 16);
}

TEST(ChannelCounter, ReadsTheSurfaceOnceItIsLaidOut) {
  Scene scene;
  Node& car = scene.createNode("car");
  car.addComponent<Renderer>().mesh = "box";
  auto& surface = car.addComponent<PaintSurface>();
  auto& counter = car.addComponent<ChannelCounter>();
  scene.makeLive();
  EXPECT_EQ(counter.total(), 0);
  EXPECT_EQ(counter.red(), 0);
  scene.runFrame(kFrame);
  EXPECT_EQ(counter.total(), 6 * 24 * 24);
  EXPECT_EQ(counter.red(), counter.total());
  surface.stamp({0, 0.5f, 0}, 0.3f, kBlue);
  // The counter follows a stamp at once, without another frame.
  EXPECT_EQ(counter.red(), surface.redTexels());
  EXPECT_LT(counter.red(), counter.total());

  Node& bare = scene.createNode("bare");
  auto& alone = bare.addComponent<ChannelCounter>();
  scene.runFrame(kFrame);
  EXPECT_EQ(alone.total(), 0) << "no surface on its node";
}

}  // namespace
}  // namespace gy::test
