// The world renderer: what it collects from a scene (no GL), and what it draws.

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/prefs/store.hpp"
#include "render/draw_list.hpp"
#include "render/gl_fixture.hpp"
#include "render/scene_renderer.hpp"

namespace gy {
namespace {

using gy::MeshKind;

// A scene loaded from JSON text together with the store it uses. The store must stay declared
// before the scene: members are built in that order and destroyed in reverse, so the store is
// ready for the load and outlives the scene. node() dereferences the lookup directly, so the name
// must exist in the text.
struct World {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene;
  explicit World(std::string_view text)
      : scene(loadWorldText(text, "world_test.json", store, glm::vec2(64, 64))) {}
  Node& node(std::string_view name) const { return *scene->findByName(name); }
};

// Each node stands for one case of collection: a known mesh, an unknown one, a disabled renderer,
// an inactive parent, a skinned figure and an idle effect. The drum at x 2 is the only metal one
// and comes before drum2, which the test relies on when it reads the first cylinder.
constexpr std::string_view kYard = R"({
  "templates": [
    {"name": "part", "components": [{"type": "Renderer", "mesh": "cylinder"}]}
  ],
  "nodes": [
    {"name": "crate", "components": [{"type": "Renderer", "mesh": "box"}]},
    {"name": "mystery", "components": [{"type": "Renderer", "mesh": "no such mesh"}]},
    {"name": "drum", "localPosition": [2, 0, 0],
     "components": [{"type": "Renderer", "mesh": "cylinder", "material": "metal"}]},
    {"name": "drum2", "components": [{"type": "Renderer", "mesh": "cylinder"}]},
    {"name": "off", "components": [{"type": "Renderer", "mesh": "sphere", "enabled": false}]},
    {"name": "shed", "active": false, "children": [
      {"name": "inside", "components": [{"type": "Renderer", "mesh": "sphere"}]}
    ]},
    {"name": "worker", "components": [
      {"type": "Animator"},
      {"type": "SkinnedRenderer", "mesh": "character", "color": [0.2, 0.4, 0.8]}
    ]},
    {"name": "sparks", "components": [{"type": "ParticleEffect", "effect": "spark", "playOnAwake": false}]}
  ]
})";

TEST(CollectDraws, DrawsOnlyEnabledRenderersOfShownNodesGroupedByMesh) {
  World w(kYard);
  const render::DrawList list = render::collectDraws(*w.scene);
  EXPECT_EQ(list.of(MeshKind::Box).size(), 2u) << "the crate, and the unknown mesh as a box";
  // This one is an assertion because the first cylinder is indexed below, which an empty group
  // would not allow.
  ASSERT_EQ(list.of(MeshKind::Cylinder).size(), 2u) << "the two drums; the template is no draw";
  EXPECT_EQ(list.of(MeshKind::Sphere).size(), 2u) << "the figure's head and hat only";
  EXPECT_EQ(list.of(MeshKind::Limb).size(), 4u) << "the figure's arms and legs";
  EXPECT_EQ(list.of(MeshKind::Cylinder)[0].material, float(render::Material::Metal));
  EXPECT_EQ(glm::vec3(list.of(MeshKind::Cylinder)[0].model[3]), glm::vec3(2, 0, 0));
  EXPECT_TRUE(list.billboards.empty()) << "an effect that does not play";

  // Hiding the crate leaves the unknown mesh as the one box. Showing the shed adds its child to
  // the figure's two spheres, making three, while the disabled sphere stays out.
  w.node("crate").setActive(false);
  w.node("shed").setActive(true);
  const render::DrawList later = render::collectDraws(*w.scene);
  EXPECT_EQ(later.of(MeshKind::Box).size(), 1u);
  EXPECT_EQ(later.of(MeshKind::Sphere).size(), 3u) << "the shed's sphere shows with the shed";
}

TEST(CollectDraws, AWalkingFigureSwingsItsLimbsAndAStandingOneDoesNot) {
  World w(kYard);
  // The lambda returns by value, not a reference into the draw list, which is a temporary that
  // ends with the call.
  const auto limbs = [&] { return render::collectDraws(*w.scene).of(MeshKind::Limb); };
  const auto before = limbs();
  w.scene->runFrame(0.1f);
  w.scene->runFrame(0.1f);
  const auto standing = limbs();
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(standing[i].model, before[i].model);

  // One frame runs before the first sample, so both samples are taken while walking. Comparing
  // with the standing pose instead would also pass for a figure that merely jumped to a fixed
  // stride.
  w.node("worker").getComponent<Animator>()->setBool("walk", true);
  w.scene->runFrame(0.1f);
  const auto a = limbs();
  w.scene->runFrame(0.1f);
  const auto b = limbs();
  EXPECT_NE(a[0].model, b[0].model) << "a leg moves from frame to frame";
}

TEST(CollectDraws, AnEffectShowsParticlesWhilePlayingTheSameForTheSameFrame) {
  World w(kYard);
  auto& sparks = *w.node("sparks").getComponent<ParticleEffect>();
  sparks.play();
  w.scene->runFrame(0.1f);
  // Two collections with no frame between them must agree, so collecting may not advance the
  // effect or draw fresh random numbers. The minimum of 8 also covers the indexes 3 and 4 read
  // below.
  const render::DrawList a = render::collectDraws(*w.scene), b = render::collectDraws(*w.scene);
  ASSERT_GE(a.billboards.size(), 8u);
  ASSERT_EQ(a.billboards.size(), b.billboards.size());
  EXPECT_EQ(a.billboards[3].centre, b.billboards[3].centre);
  EXPECT_NE(a.billboards[3].centre, a.billboards[4].centre);
  sparks.stop();
  EXPECT_TRUE(render::collectDraws(*w.scene).billboards.empty());
}

// [SECTION] Drawn pictures

class WorldPicture : public test::SceneDrawTest {};

// The camera sits at z -5 and looks towards positive z, so z 0 puts the box's centre 5 units ahead
// and z -10 puts it 5 units behind.
std::string boxAt(float z) {
  return R"({"nodes": [
    {"name": "camera", "tag": "MainCamera", "localPosition": [0, 0, -5],
     "components": [{"type": "Camera", "fieldOfView": 40}]},
    {"name": "box", "localPosition": [0, 0, )" +
         std::to_string(z) + R"(], "localScale": [2, 2, 2],
     "components": [{"type": "Renderer", "mesh": "box", "color": [1, 0, 0]}]}
  ]})";
}

// Red is bounded on both sides to tell the pale blue sky from white: (160, 190, 230) passes, while
// (255, 255, 255) fails on red. The red box fails on blue.
bool isSky(glm::u8vec4 c) {
  return c.b > 200 && c.g > 160 && c.r > 130 && c.r < 190;
}

TEST_F(WorldPicture, ABoxInFrontShowsItsColourAtTheCentreAndSkyAtTheCorner) {
  World w(boxAt(0.0f));
  const test::Picture p = draw(*w.scene);
  const glm::u8vec4 centre = p.at(32, 32);
  // Red need only pass 60, which leaves room for shading, while green and blue must stay near
  // zero.
  EXPECT_GT(centre.r, 60);
  EXPECT_LT(centre.g, 20);
  EXPECT_LT(centre.b, 20);
  EXPECT_TRUE(isSky(p.at(1, 1))) << int(p.at(1, 1).r) << " " << int(p.at(1, 1).g) << " "
                                 << int(p.at(1, 1).b);
}

TEST_F(WorldPicture, ABoxBehindTheCameraIsNotDrawn) {
  World w(boxAt(-10.0f));
  const test::Picture p = draw(*w.scene);
  for (glm::ivec2 at : {glm::ivec2(32, 32), glm::ivec2(1, 1), glm::ivec2(62, 62)})
    EXPECT_TRUE(isSky(p.at(at.x, at.y))) << at.x << ", " << at.y;
}

TEST_F(WorldPicture, TheGuideArrowShowsThroughWhatStandsInFrontOfIt) {
  // A red wall between the camera and a green arrow lying flat, pointing away.
  World w(R"({"nodes": [
    {"name": "camera", "tag": "MainCamera", "localPosition": [0, 0, -5],
     "components": [{"type": "Camera", "fieldOfView": 40}]},
    {"name": "wall", "localPosition": [0, 0, 0], "localScale": [4, 4, 0.5],
     "components": [{"type": "Renderer", "mesh": "box", "color": [1, 0, 0]}]},
    {"name": "arrow", "localPosition": [0, 0, 3], "localRotation": [-90, 0, 0],
     "localScale": [3, 3, 3],
     "components": [{"type": "Renderer", "mesh": "arrow", "color": [0, 1, 0]}]}
  ]})");
  const test::Picture p = draw(*w.scene);
  // The arrow at z 3 is behind the wall at z 0, so a plain depth test would hide it. Sky cannot be
  // counted as green: isSky wants red above 130, and twice that is more than a byte of green can
  // hold.
  int green = 0;
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x)
      if (const glm::u8vec4 c = p.at(x, y); c.g > 2 * c.r && c.g > 60) ++green;
  EXPECT_GT(green, 20) << "the arrow is drawn over the wall";
}

TEST_F(WorldPicture, WithoutACameraOnlyTheSkyIsDrawn) {
  World w(R"({"nodes": [{"name": "box", "components": [{"type": "Renderer"}]}]})");
  render::FrameStats stats;
  const test::Picture p = draw(*w.scene, &stats);
  EXPECT_TRUE(isSky(p.at(32, 32)));
  // The sky is painted even so, which means it is not counted among the draw calls.
  EXPECT_EQ(stats.drawCalls, 0);
}

TEST_F(WorldPicture, TheWholeFactoryTakesFewDrawCalls) {
  prefs::MemoryStore store(keyTable());
  // The scene's screen and the picture share one size, 270 by 480, so the pixel at (135, 240) is
  // the middle of the view.
  auto scene = loadWorld(defaultSceneFile(), store, glm::vec2(270, 480));
  render::FrameStats stats;
  const test::Picture p = draw(*scene, &stats, {270, 480});
  EXPECT_LT(stats.drawCalls, 100);
  EXPECT_GT(stats.instances, 40) << "the floor, walls, line, stations, truck and figure";
  EXPECT_FALSE(isSky(p.at(135, 240))) << "the camera looks down at the floor";
}

}  // namespace
}  // namespace gy
