// The world renderer with painted surfaces: a car in the booth shows its skin, only what a stamp
// changed is uploaded, a car with its finished material draws plain, and the GPU copies of cars
// that are gone are released.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/paint_surface.hpp"
#include "platform/prefs/store.hpp"
#include "render/gl_fixture.hpp"
#include "render/scene_renderer.hpp"

namespace gy {
namespace {

// A camera looking along +z at a 2 m box (the car) whose front face fills the middle of the
// picture; the box's Renderer is red, its fresh coat blue.
constexpr std::string_view kBooth = R"({"nodes": [
  {"name": "camera", "tag": "MainCamera", "localPosition": [0, 0, -5],
   "components": [{"type": "Camera", "fieldOfView": 40}]},
  {"name": "car", "localScale": [2, 2, 2],
   "components": [{"type": "Renderer", "mesh": "box", "color": [1, 0, 0],
                   "material": "sprayable"}]}
]})";

constexpr glm::vec3 kCoat{0.1f, 0.2f, 0.9f};
constexpr glm::vec3 kGreen{0.1f, 0.9f, 0.2f};

struct Booth {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene = loadWorldText(kBooth, "paint_test.json", store, {64, 64});
  Node& car = *scene->findByName("car");
  PaintSurface& surface = addSurface(car);

  static PaintSurface& addSurface(Node& node) {
    auto& s = node.addComponent<PaintSurface>();
    s.baseCoat = kCoat;
    return s;
  }
  Booth() { scene->runFrame(1.0f / 60.0f); }  // the surface starts: laid out, coated
  // Green over the left half of the front face (x < 0): a huge stamp just left of it.
  void paintLeftHalf() { surface.stamp({-500.0f, 0.0f, -1.0f}, 500.0f, kGreen, 1.0f, 0.0f); }
  Renderer& renderer() const { return *car.getComponent<Renderer>(); }
};

enum class Hue { Red, Green, Blue };
Hue hueOf(glm::u8vec4 c) {
  if (c.r > c.g && c.r > c.b) return Hue::Red;
  return c.g > c.b ? Hue::Green : Hue::Blue;
}
const char* nameOf(Hue h) {
  return h == Hue::Red ? "red" : h == Hue::Green ? "green" : "blue";
}

class PaintedSurface : public test::SceneDrawTest {};

TEST_F(PaintedSurface, ShowsItsTextureWhereTheMeshShowsIt) {
  Booth b;
  b.paintLeftHalf();
  const test::Picture p = draw(*b.scene);
  EXPECT_STREQ(nameOf(hueOf(p.at(20, 32))), "green") << "the painted half";
  EXPECT_STREQ(nameOf(hueOf(p.at(44, 32))), "blue") << "the base coat, not the renderer's red";
}

TEST_F(PaintedSurface, UploadsTheWholeTextureFirstThenOnlyWhatAStampChanged) {
  Booth b;
  render::FrameStats stats;
  draw(*b.scene, &stats);
  EXPECT_EQ(stats.texelsUploaded, b.surface.size().x * b.surface.size().y);
  draw(*b.scene, &stats);
  EXPECT_EQ(stats.texelsUploaded, 0) << "nothing changed";

  // The same stamp on a twin car tells the rectangle it changes.
  Booth twin;
  const std::uint64_t before = twin.surface.paintVersion();
  const auto stampSpot = [](PaintSurface& s) { s.stamp({0.5f, 0.0f, -1.0f}, 0.25f, kGreen); };
  stampSpot(twin.surface);
  const std::optional<TexelRect> changed = twin.surface.changedSince(before);
  ASSERT_TRUE(changed);
  ASSERT_LT(changed->width * changed->height, b.surface.size().x * b.surface.size().y / 4);

  stampSpot(b.surface);
  const test::Picture p = draw(*b.scene, &stats);
  EXPECT_EQ(stats.texelsUploaded, changed->width * changed->height);
  EXPECT_STREQ(nameOf(hueOf(p.at(43, 32))), "green") << "the spot shows after the upload";
  EXPECT_STREQ(nameOf(hueOf(p.at(24, 32))), "blue") << "and nothing else changed";
}

TEST_F(PaintedSurface, DrawsTheRenderersOwnColourUnlessItShowsTheSurfacesMaterial) {
  struct Case {
    const char* material;
    bool surfaceOn;
    Hue centre;
  };
  const Case cases[] = {
      {"sprayable", true, Hue::Blue},  // in the booth: the skin
      {"paint", true, Hue::Red},       // painted and finished: the plain car
      {"", true, Hue::Red},
      {"sprayable", false, Hue::Red},  // a surface switched off leaves the car to its Renderer
  };
  for (const Case& c : cases) {
    Booth b;
    b.renderer().material = c.material;
    b.surface.setEnabled(c.surfaceOn);
    render::FrameStats stats;
    const test::Picture p = draw(*b.scene, &stats);
    EXPECT_STREQ(nameOf(hueOf(p.at(32, 32))), nameOf(c.centre))
        << "material '" << c.material << "', surface " << (c.surfaceOn ? "on" : "off");
    EXPECT_EQ(stats.texelsUploaded > 0, c.centre == Hue::Blue) << "only a shown skin is uploaded";
  }
}

TEST_F(PaintedSurface, ACarThatIsGoneOrFinishedHasItsCopyReleased) {
  Booth b;
  Node& second = b.scene->instantiate(b.car);
  b.scene->runFrame(1.0f / 60.0f);
  draw(*b.scene);
  EXPECT_EQ(renderer_->paintedSurfaces(), 2u);

  b.scene->destroy(second);
  b.scene->runFrame(1.0f / 60.0f);  // recycled at the end of the frame
  draw(*b.scene);
  EXPECT_EQ(renderer_->paintedSurfaces(), 1u);

  b.renderer().material = "paint";
  draw(*b.scene);
  EXPECT_EQ(renderer_->paintedSurfaces(), 0u) << "a finished car draws plain";

  b.renderer().material = "sprayable";  // back in the booth: uploaded whole again
  render::FrameStats stats;
  draw(*b.scene, &stats);
  EXPECT_EQ(stats.texelsUploaded, b.surface.size().x * b.surface.size().y);
}

TEST_F(PaintedSurface, ARendererOutlivesTheScenesItDrew) {
  for (int round = 0; round < 3; ++round) {
    Booth b;
    draw(*b.scene);
    EXPECT_EQ(renderer_->paintedSurfaces(), 1u) << "round " << round;
  }
}

}  // namespace
}  // namespace gy
