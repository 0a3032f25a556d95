#include <gtest/gtest.h>

#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"

namespace gy {
namespace {

void expectVec(glm::vec3 a, glm::vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraFixture : testing::Test {
  Scene scene;
  Node& rig = scene.createNode("rig");
  Camera& cam = rig.addComponent<Camera>();
  CameraFixture() {
    rig.setTag("MainCamera");
    rig.setPosition({3, 12, -8});
    rig.setEulerAngles({50, 20, 0});  // looking down at the floor, turned a little right
    scene.makeLive();
  }
};

TEST_F(CameraFixture, WorldToScreenFollowsThePinholeOfTheProjection) {
  // Straight ahead lands at the screen centre at its distance; the top edge of the vertical
  // field of view lands on the top row.
  const glm::vec3 ahead = rig.position() + rig.forward() * 10.0f;
  expectVec(cam.worldToScreen(ahead), {540, 960, 10}, 1e-2f);
  const glm::vec3 top =
      rig.position() + rig.rotation() * glm::vec3(0, std::tan(glm::radians(30.0f)), 1);
  expectVec(cam.worldToScreen(top), {540, 1920, 1}, 1e-2f);
  const float aspect = 1080.0f / 1920.0f;
  const glm::vec3 left =
      rig.position() +
      rig.rotation() * glm::vec3(-2 * std::tan(glm::radians(30.0f)) * aspect, 0, 2);
  expectVec(cam.worldToScreen(left), {0, 960, 2}, 1e-2f);

  // The renderer's matrices put a point at the same pixel.
  const glm::vec3 p{1, 0, 4};
  const glm::vec4 clip = cam.projection() * cam.view() * glm::vec4(p, 1);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec3 s = cam.worldToScreen(p);
  EXPECT_NEAR((ndc.x + 1) * 540, s.x, 1e-2f);
  EXPECT_NEAR((ndc.y + 1) * 960, s.y, 1e-2f);
  EXPECT_NEAR(clip.w, s.z, 1e-4f) << "depth is the distance along the forward";
}

TEST_F(CameraFixture, ScreenToWorldUndoesWorldToScreenAtAnyScreenSize) {
  const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 4}, {-6, 1.5f, 10}, {3, 0, 30}};
  for (glm::vec2 size : {Screen::kDefaultSize, glm::vec2(1920, 1080)}) {
    if (size != Screen::kDefaultSize) scene.addService<Screen>(size);
    for (glm::vec3 p : points) {
      SCOPED_TRACE(testing::Message()
                   << size.x << "x" << size.y << " " << p.x << "," << p.y << "," << p.z);
      expectVec(cam.screenToWorld(cam.worldToScreen(p)), p, 1e-3f);
    }
  }
  // A pixel above the finger at the same depth is a point further up the screen plane.
  const glm::vec3 s = cam.worldToScreen({1, 0, 4});
  const glm::vec3 above = cam.screenToWorld(s + glm::vec3(0, 120, 0));
  EXPECT_NEAR(cam.worldToScreen(above).z, s.z, 1e-4f);
  EXPECT_GT(glm::dot(above - glm::vec3(1, 0, 4), rig.up()), 0.0f);
}

TEST_F(CameraFixture, MainIsTheFirstActiveTaggedCamera) {
  EXPECT_EQ(Camera::main(scene), &cam);

  Node& early = scene.createNode("early");
  early.setSiblingIndex(0);
  Node& nested = scene.createNode("nested", &early);
  Camera& other = nested.addComponent<Camera>();
  EXPECT_EQ(Camera::main(scene), &cam) << "an untagged camera is not the main one";
  nested.setTag("MainCamera");
  EXPECT_EQ(Camera::main(scene), &other) << "hierarchy order: the earlier root wins";
  early.setActive(false);
  EXPECT_EQ(Camera::main(scene), &cam) << "a camera under a hidden node does not count";
  early.setActive(true);
  other.setEnabled(false);
  EXPECT_EQ(Camera::main(scene), &cam);
  rig.setActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
  rig.setActive(true);

  // Below the rig: the rig's own camera comes first, then its descendant's.
  Node& below = scene.createNode("below", &rig);
  below.setTag("MainCamera");
  Camera& deeper = below.addComponent<Camera>();
  EXPECT_EQ(Camera::main(scene), &cam);
  cam.setEnabled(false);
  EXPECT_EQ(Camera::main(scene), &deeper);
  scene.destroy(below);
  scene.runFrame(1.0f / 60.0f);
  EXPECT_EQ(Camera::main(scene), nullptr) << "a destroyed camera is gone from the scene's list";
  cam.setEnabled(true);
  EXPECT_EQ(Camera::main(scene), &cam);
}

}  // namespace
}  // namespace gy
