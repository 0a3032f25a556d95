// The real factory drawn offscreen as a fresh game starts: a picture with something in it, the
// world where the camera looks, and the money counter's text in its place.

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "gl_fixture.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/graphic.hpp"
#include "render/frame_renderer.hpp"

namespace gy::test {
namespace {

constexpr glm::ivec2 kSize{540, 960};

struct Factory : ::testing::Test {
  desktop::GlWindow& context = glContext();  // first: the members below need it
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene;
  render::FrameRenderer renderer;
  render::OffscreenTarget target{kSize};

  void SetUp() override {
    scene = loadWorld(defaultSceneFile(), store, glm::vec2(kSize));
    for (int i = 0; i < 60; ++i)
      scene->runFrame(1.0f / 60.0f);
  }
  Picture draw() {
    target.bind();
    const render::Viewport vp = render::fitViewport(kSize, kSize);
    stats = renderer.draw(*scene, kSize, vp);
    return {kSize, target.readPixels()};
  }
  render::FrameStats stats;
};

// Pixels of the rectangle (screen pixels, y up) that differ between two pictures.
int changed(const Picture& a, const Picture& b, glm::vec2 min, glm::vec2 max) {
  int n = 0;
  for (int y = int(min.y); y < int(max.y); ++y)
    for (int x = int(min.x); x < int(max.x); ++x) {
      const int row = kSize.y - 1 - y;
      if (x < 0 || x >= kSize.x || row < 0 || row >= kSize.y) continue;
      if (glm::ivec4(a.at(x, row)) != glm::ivec4(b.at(x, row))) ++n;
    }
  return n;
}

TEST_F(Factory, TheFirstPictureShowsTheWorldWhereTheCameraLooksAndTheCounter) {
  const Picture full = draw();
  EXPECT_GT(stats.drawCalls, 1);
  EXPECT_LT(stats.drawCalls, 100) << "the whole factory in few draw calls";

  // Not blank: more than a few colours.
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < full.rgba.size(); i += 4 * 97)
    colours.push_back(std::uint32_t(full.rgba[i]) << 16 | std::uint32_t(full.rgba[i + 1]) << 8 |
                      full.rgba[i + 2]);
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 20);

  // The world: around the character the camera follows, the picture changes when the world's
  // meshes are switched off.
  const Camera* camera = Camera::main(*scene);
  ASSERT_NE(camera, nullptr);
  const glm::vec3 seen = camera->worldToScreen(scene->findByName("player")->position());
  ASSERT_GT(seen.z, 0.0f) << "the character is in front of the camera";
  scene->forEachNode([](Node& n) {
    for (const auto& c : n.components())
      if (auto* r = c->as<Renderer>()) r->setEnabled(false);
  });
  const Picture empty = draw();
  const glm::vec2 around{80.0f, 80.0f};
  EXPECT_GT(changed(full, empty, glm::vec2(seen) - around, glm::vec2(seen) + around), 2000);

  // The counter: its label's rectangle changes when the label is emptied.
  Text* counter = scene->findByName("counter")->getComponentInChildren<Text>();
  ASSERT_NE(counter, nullptr);
  ASSERT_FALSE(counter->text.empty());
  const ScreenRect r = counter->screenRect();
  counter->text.clear();
  const Picture blank = draw();
  EXPECT_GT(changed(empty, blank, r.min, r.max), 100) << "the counter's area holds text";
}

}  // namespace
}  // namespace gy::test
