#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

namespace gy {
namespace {

// The tolerance applies to each component on its own, not to the distance between the points.
void expectVec(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAnglesTurnAboutZThenXThenY) {
  // y = 90 turns forward onto +x (left-handed, y up); x = 90 tips forward down onto -y.
  expectVec(eulerToQuat({0, 90, 0}) * kForward, {1, 0, 0});
  expectVec(eulerToQuat({90, 0, 0}) * kForward, {0, -1, 0});
  expectVec(eulerToQuat({0, 0, 90}) * kRight, {0, 1, 0});
  // The order matters: z first, then x, then y.
  const glm::quat q = eulerToQuat({30, 45, 60});
  // The rightmost factor acts first, so this product turns about z, then x, then y.
  const glm::quat manual =
      eulerToQuat({0, 45, 0}) * eulerToQuat({30, 0, 0}) * eulerToQuat({0, 0, 60});
  EXPECT_NEAR(angleBetween(q, manual), 0.0f, 1e-3f);
}

TEST(Math, EulerRoundTrips) {
  // Angles are expected back between 0 and 360, so 310 must not return as -50. No case has x at 90
  // or 270, where different pairs of y and z give the same turn and the triple could not be
  // recovered.
  const glm::vec3 cases[] = {{0, 0, 0},   {10, 20, 30},  {0, 130, 0},
                             {0, 310, 0}, {350, 5, 270}, {45, 180, 90}};
  for (glm::vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    expectVec(quatToEuler(eulerToQuat(e)), e, 1e-2f);
  }
}

TEST(Math, MoveTowardsLandsExactlyOnTheTarget) {
  const glm::vec3 target{1.0f, 0.0f, 0.0f};
  glm::vec3 p{0.0f};
  int steps = 0;
  // The cap on steps ends the loop if the point never reaches the target.
  while (!vecEqual(p, target) && steps < 100) {
    p = moveTowards(p, target, 0.3f);
    ++steps;
  }
  // 0.3, 0.6 and 0.9, then a last step of only the 0.1 that is left.
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(p, target) << "the last step lands on the target, not near it";
  expectVec(moveTowards({0, 0, 0}, {0, 0, 10}, 2.5f), {0, 0, 2.5f});
}

TEST(Math, VectorEqualityIsSquaredDistanceBelowOneInTenBillion) {
  // The limit is a distance of 0.00001; the two cases lie ten percent to either side of it.
  EXPECT_TRUE(vecEqual({0, 0, 0}, {0.000009f, 0, 0}));   // 8.1e-11
  EXPECT_FALSE(vecEqual({0, 0, 0}, {0.000011f, 0, 0}));  // 1.21e-10
}

TEST(Math, SlerpFactorIsClamped) {
  const glm::quat a = eulerToQuat({0, 0, 0});
  const glm::quat b = eulerToQuat({0, 90, 0});
  EXPECT_NEAR(angleBetween(slerpClamped(a, b, 2.0f), b), 0.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(slerpClamped(a, b, -1.0f), a), 0.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(slerpClamped(a, b, 0.5f), a), 45.0f, 1e-2f);
}

TEST(Math, LookRotationPointsForwardAlongTheDirectionWithWorldUp) {
  // The direction has length 1.41, so it need not be normalised by the caller.
  const glm::quat q = lookRotation({1, 0, 1});
  expectVec(forwardOf(q), glm::normalize(glm::vec3(1, 0, 1)));
  expectVec(q * kWorldUp, kWorldUp);
  expectVec(rightOf(lookRotation({0, 0, 1})), {1, 0, 0});
  // Facing -x is reported as 270, not -90, in line with the round trips above.
  EXPECT_NEAR(quatToEuler(lookRotation({-1, 0, 0})).y, 270.0f, 1e-3f);
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
  Scene scene;
  Node& truck = scene.createNode("truck");
  truck.setPosition({10, 0, 5});
  truck.setEulerAngles({0, 90, 0});
  truck.setLocalScale({2, 2, 2});
  Node& part = scene.createNode("part");
  part.setPosition({12, 1, 5});
  part.setEulerAngles({0, 45, 0});

  ASSERT_TRUE(part.setParent(&truck));
  expectVec(part.position(), {12, 1, 5});
  EXPECT_NEAR(angleBetween(part.rotation(), eulerToQuat({0, 45, 0})), 0.0f, 1e-3f);
  // The truck's scale of 2 would double the part, so its local scale has to be halved to keep 1 in
  // the world.
  expectVec(part.lossyScale(), {1, 1, 1});
  // The truck faces +x, so 2 world units along +x are 1 unit (scale 2) along its own +z.
  expectVec(part.localPosition(), {0, 0.5f, 1});

  // Setting the local pose afterwards places it relative to the new parent.
  part.setLocalPosition({0, 0, 1});
  // One local unit along the truck's +z is 2 world units along +x, from (10, 0, 5) to (12, 0, 5).
  expectVec(part.position(), {12, 0, 5});
  truck.setPosition({0, 0, 0});
  expectVec(part.position(), {2, 0, 0});  // a child rides along with its parent

  ASSERT_TRUE(part.setParent(nullptr));
  expectVec(part.position(), {2, 0, 0});
  EXPECT_EQ(truck.childCount(), 0u);
  EXPECT_FALSE(truck.setParent(&truck));
}

TEST(Transform, ReparentingUnderADescendantIsRefused) {
  Scene scene;
  Node& a = scene.createNode("a");
  Node& b = scene.createNode("b", &a);
  // Accepting this would make a and b each other's ancestor, and a walk up the parents would not
  // end. The refusal leaves both links as they were.
  EXPECT_FALSE(a.setParent(&b));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST(Transform, LookupsByPathAndHierarchyOrder) {
  Scene scene;
  Node& f = scene.createNode("factory");
  Node& line = scene.createNode("line", &f);
  Node& roller = scene.createNode("roller", &line);
  Node& spare = scene.createNode("roller", &f);
  EXPECT_EQ(scene.findPath("factory/line/roller"), &roller);
  EXPECT_EQ(f.find("line/roller"), &roller);
  EXPECT_EQ(f.find("line/none"), nullptr);
  EXPECT_EQ(line.find("./roller"), &roller);
  EXPECT_EQ(roller.find(".."), &line);
  EXPECT_EQ(roller.find("../../roller"), &spare) << "up twice, then the factory's own roller";
  EXPECT_EQ(f.find("../line"), nullptr) << "a root has no parent to step up to";
  EXPECT_EQ(scene.findByName("roller"), &roller) << "depth-first, children in order";
  EXPECT_EQ(roller.path(), "factory/line/roller");
}

TEST(Hierarchy, SiblingIndicesCountAmongTheNodesOwnSiblings) {
  Scene scene;
  Node& root0 = scene.createNode("root0");
  Node& root1 = scene.createNode("root1");
  Node& child0 = scene.createNode("child0", &root0);
  Node& child1 = scene.createNode("child1", &root0);
  // Templates are counted in a list of their own, so their indices start again at 0 beside the two
  // live roots.
  Node& model0 = scene.createTemplate("model0");
  Node& model1 = scene.createTemplate("model1");
  Node& model2 = scene.createTemplate("model2");
  const struct {
    const Node* node;
    std::size_t index;
  } cases[] = {{&root0, 0},  {&root1, 1},  {&child0, 0}, {&child1, 1},
               {&model0, 0}, {&model1, 1}, {&model2, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(c.node->siblingIndex(), c.index) << c.node->name();

  // Moving the last template to the front pushes model0 from index 0 to 1.
  model2.setSiblingIndex(0);
  EXPECT_EQ(scene.templates()[0], &model2);
  EXPECT_EQ(model0.siblingIndex(), 1u);
  EXPECT_EQ(root1.siblingIndex(), 1u) << "templates are not the live roots' siblings";
  child1.setSiblingIndex(0);
  EXPECT_EQ(root0.children()[0], &child1);
}

TEST(Random, RangeIsHalfOpenAndSeeded) {
  Random a(7), b(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = a.range(1, 4);
    // Both generators draw once per round, so they stay in step; an extra draw from one alone
    // would break the match.
    EXPECT_EQ(v, b.range(1, 4));
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 4);
    sawLow |= v == 1;
    sawHigh |= v == 3;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives its bound back.
  EXPECT_EQ(a.range(5, 5), 5);
}

TEST(Random, ReversedBoundsGiveTheSwappedRange) {
  Random ints(11), swapped(11), floats(3);
  int lowest = 99, highest = -99;
  float flo = 99.0f, fhi = -99.0f;
  for (int i = 0; i < 1000; ++i) {
    const int v = ints.range(4, 1);
    // Swapped bounds draw the same numbers as 1 to 4. The larger bound stays excluded although it
    // is passed first, so the highest value is 3.
    ASSERT_EQ(v, swapped.range(1, 4));
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float f = floats.range(2.0f, -1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 2.0f);
    flo = std::min(flo, f);
    fhi = std::max(fhi, f);
  }
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 3);
  // The outer 0.1 is a thirtieth of the range of 3, so a thousand spread-out draws are practically
  // sure to reach it at both ends. The fixed seed makes the outcome repeat.
  EXPECT_LT(flo, -0.9f) << "not a constant";
  EXPECT_GT(fhi, 1.9f);
  EXPECT_EQ(floats.range(0.5f, 0.5f), 0.5f);
}

}  // namespace
}  // namespace gy
