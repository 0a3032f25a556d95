/*
 * Casts rays at two box colliders and checks which node is hit, how far away, where and with what
 * normal. The fixture builds the scene, makes it live and runs one frame before a test body
 * starts. After that the tests change colliders and nodes directly and cast again without another
 * frame, so a ray has to see the state as it is at that moment.
 */
#include <gtest/gtest.h>

#include "paint_fixture.hpp"

namespace gy::test {
namespace {

// Two boxes stacked on a vertical ray: a small crate at y = 0 and a long plank above it at
// y = 2, 4 units along x.
struct Yard : testing::Test {
  Scene scene;
  Node& crate = scene.createNode("crate");
  Node& plank = scene.createNode("plank");
  MeshCollider& crateCollider = crate.addComponent<MeshCollider>();
  MeshCollider& plankCollider = plank.addComponent<MeshCollider>();
  Yard() {
    crate.addComponent<Renderer>().mesh = "box";
    plank.addComponent<Renderer>().mesh = "box";
    plank.setPosition({0, 2, 0});
    plank.setLocalScale({4, 1, 1});
    scene.makeLive();
    scene.runFrame(kFrame);
  }
};

TEST_F(Yard, ARayHitsTheNearestEnabledColliderOnAShownNode) {
  const glm::vec3 down{0, -1, 0};
  struct Case {
    const char* what;
    glm::vec3 origin;
    Node* expected;
    float distance;
  };
  const Case cases[] = {
      {"from above: the plank's top", {0.2f, 10, 0.1f}, &plank, 7.5f},
      {"beside the crate: only the plank's far end", {1.5f, 10, 0}, &plank, 7.5f},
      {"between them: the crate", {0.2f, 1.0f, 0}, &crate, 0.5f},
      {"past both", {3.0f, 10, 0}, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A direction of length 3 must still give distances in world units: from y = 10 to the plank's
    // top at y = 2.5 is 7.5, not 2.5.
    const auto hit = raycastMeshes(scene, c.origin, down * 3.0f, 100.0f);
    ASSERT_EQ(hit ? hit->node : nullptr, c.expected) << c.what;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
    EXPECT_NEAR(glm::distance(hit->point, c.origin + down * c.distance), 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(glm::dot(hit->normal, glm::vec3(0, 1, 0)), 1.0f, 1e-4f) << c.what;
  }
  EXPECT_FALSE(raycastMeshes(scene, {0.2f, 10, 0.1f}, down, 7.0f)) << "beyond the distance";

  plankCollider.setEnabled(false);
  // With the plank out of the way the same ray goes on to the crate's top at y = 0.5.
  auto hit = raycastMeshes(scene, {0.2f, 10, 0.1f}, down, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &crate) << "a disabled collider is not hit";
  plankCollider.setEnabled(true);
  plank.setActive(false);
  hit = raycastMeshes(scene, {0.2f, 10, 0.1f}, down, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &crate) << "nor one on a hidden node";
}

TEST_F(Yard, ATurnedColliderIsHitWhereItIsNow) {
  const glm::vec3 down{0, -1, 0};
  ASSERT_TRUE(raycastMeshes(scene, {1.5f, 10, 0}, down, 100.0f));
  ASSERT_FALSE(raycastMeshes(scene, {0, 10, 1.5f}, down, 100.0f));
  plank.setEulerAngles({0, 90, 0});  // now long along z
  EXPECT_FALSE(raycastMeshes(scene, {1.5f, 10, 0}, down, 100.0f));
  auto hit = raycastMeshes(scene, {0, 10, 1.5f}, down, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &plank);
  EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);

  // From the side, the turned plank's end face at z = 2, facing +z.
  plank.setEulerAngles({0, 90, 0});
  // The end face is at z = 2, so the ray from z = 9 travels 7; at y = 2.2 it is inside the plank's
  // 1.5 to 2.5 and above the crate.
  hit = raycastMeshes(scene, {0, 2.2f, 9}, {0, 0, -1}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(hit->normal, glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace gy::test
