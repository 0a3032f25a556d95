#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "paint_fixture.hpp"
#include "platform/core/camera.hpp"
#include "platform/fx/particles.hpp"
#include "platform/paintkit/paintkit.hpp"
#include "platform/scenefile/scenefile.hpp"

namespace gy::test {
namespace {

// A paint booth: the main camera high above a flat slab (4 x 1 x 4, top at y = 0.5) and the
// nozzle halfway down, its effect idle until played. A ray from the camera through the nozzle
// lands on the slab's top 1.9 times as far out as the nozzle is from below the camera.
struct Booth : testing::Test {
  Scene scene;
  Node& eye = scene.createNode("camera");
  Node& slab = scene.createNode("slab");
  Node& nozzle = scene.createNode("nozzle");
  PaintSurface& surface = slab.addComponent<PaintSurface>();
  ParticleEffect& fx = scene.createNode("spray", &nozzle).addComponent<ParticleEffect>();
  SprayBrush& brush = nozzle.addComponent<SprayBrush>();
  Booth() {
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    eye.setPosition({0, 10, 0});
    slab.addComponent<Renderer>().mesh = "box";
    slab.addComponent<MeshCollider>();
    slab.setLocalScale({4, 1, 4});
    fx.playOnAwake = false;
    fx.looping = true;
    brush.radius = 0.3f;
    nozzle.setPosition(nozzleOver({0, 0.5f, 0}));
    scene.makeLive();
    scene.runFrame(kFrame);
  }
  // The nozzle's place (5 below the camera) that aims at `onTop`.
  glm::vec3 nozzleOver(glm::vec3 onTop) const {
    const glm::vec3 from{0, 10, 0};
    return from + (onTop - from) * (5.0f / 9.5f);
  }
  int untouched() const { return surface.redTexels(); }
};

TEST_F(Booth, PaintsOnlyWhileItsEffectPlays) {
  const int total = surface.paintableTexels();
  scene.runFrame(kFrame);
  EXPECT_EQ(untouched(), total) << "idle nozzle";

  fx.play();
  scene.runFrame(kFrame);
  const int afterOne = untouched();
  EXPECT_LT(afterOne, total);
  EXPECT_EQ(
      rgbAt(surface,
            [&] {
              for (const SurfaceTexel& t : surfaceTexels(surface))
                if (glm::distance(slab.transformPoint(t.point), glm::vec3(0, 0.5f, 0)) < 0.05f)
                  return t.index;
              return 0u;
            }()),
      bytes(brush.colour))
      << "paint lands where the nozzle points";

  fx.stop();
  nozzle.setPosition(nozzleOver({1.2f, 0.5f, 1.2f}));
  scene.runFrame(kFrame);
  EXPECT_EQ(untouched(), afterOne) << "stopped: nothing more";

  brush.effect = nullptr;  // found again on its node or below
  fx.play();
  scene.runFrame(kFrame);
  EXPECT_LT(untouched(), afterOne);
}

TEST_F(Booth, AQuickStrokeLeavesNoGap) {
  const glm::vec3 from{-1.6f, 0.5f, -1.0f}, to{1.6f, 0.5f, 1.2f};
  nozzle.setPosition(nozzleOver(from));
  fx.play();
  scene.runFrame(kFrame);
  nozzle.setPosition(nozzleOver(to));  // across the slab in one frame
  scene.runFrame(kFrame);

  const float inner = (1.0f - brush.softness) * brush.radius;
  int onTheLine = 0;
  for (const SurfaceTexel& t : surfaceTexels(surface)) {
    const glm::vec3 p = slab.transformPoint(t.point);
    if (t.normal.y < 0.9f) continue;
    const float along = glm::dot(p - from, glm::normalize(to - from));
    if (along < 0.0f || along > glm::distance(from, to)) continue;
    const float off = glm::distance(p, from + glm::normalize(to - from) * along);
    if (off > 0.8f * inner) continue;
    EXPECT_EQ(rgbAt(surface, t.index), bytes(brush.colour)) << "at " << along << " along";
    ++onTheLine;
  }
  EXPECT_GT(onTheLine, 500);
}

// A stroke is filled in at steps of half the radius, so a scene file's brush needs a size: a
// radius of 0 or below is refused at load, naming the node and the field.
TEST(SprayBrushLoad, TakesOnlyARadiusAboveZero) {
  for (const char* radius : {"0.45", "0", "-0.2"}) {
    SCOPED_TRACE(radius);
    Scene scene;
    registerPaintTypes(scene.types());
    const std::string text = R"({"nodes": [{"name": "booth", "children": [{"name": "nozzle",
        "components": [{"type": "SprayBrush", "radius": )" +
                             std::string(radius) + "}]}]}]}";
    if (std::string_view(radius) == "0.45") {
      EXPECT_NO_THROW(loadSceneText(scene, text, "booth.json"));
      continue;
    }
    try {
      loadSceneText(scene, text, "booth.json");
      ADD_FAILURE() << "a brush of radius " << radius << " loaded";
    } catch (const SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find("booth.json: node \"booth/nozzle\": component "
                                           "\"SprayBrush\": field \"radius\": expects a radius "
                                           "above 0, got " +
                                           std::string(radius)),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(Spin, TurnsAboutItsOwnUpAtItsRateWhileEnabled) {
  Scene scene;
  Node& table = scene.createNode("turntable");
  table.setEulerAngles({20, 0, 0});  // tilted: its up is not the world's
  auto& spin = table.addComponent<Spin>();
  spin.degreesPerSecond = 30.0f;
  scene.makeLive();
  const glm::vec3 up = table.up();
  const glm::quat start = table.rotation();
  for (int i = 0; i < 60; ++i)
    scene.runFrame(kFrame);
  EXPECT_NEAR(angleBetween(start, table.rotation()), 30.0f, 0.6f);
  EXPECT_NEAR(glm::distance(table.up(), up), 0.0f, 1e-4f) << "about its own up";
  const glm::vec3 f0 = start * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(glm::cross(f0, table.forward()), up), std::sin(glm::radians(30.0f)), 0.01f);

  spin.setEnabled(false);
  const glm::quat stopped = table.rotation();
  for (int i = 0; i < 30; ++i)
    scene.runFrame(kFrame);
  EXPECT_EQ(table.rotation(), stopped);
}

}  // namespace
}  // namespace gy::test
