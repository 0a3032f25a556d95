// World poses are cached per node and marked dirty down the subtree; nodes destroyed together are
// recycled in one batch.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "recorder.hpp"

namespace gy::test {
namespace {

// The world position composed from the local poses, root down, with no cache involved.
glm::vec3 composed(const Node& n) {
  // A root's local position is already its world position, and this ends the recursion.
  if (!n.parent()) return n.localPosition();
  const Node& p = *n.parent();
  glm::quat r = p.localRotation();
  glm::vec3 s = p.localScale();
  // r and s start with the parent's values, so the loop begins at the grandparent. Each further
  // ancestor multiplies on the left, which turns the node's offset by its parent first and by the
  // root last.
  for (const Node* a = p.parent(); a; a = a->parent()) {
    r = a->localRotation() * r;
    s = a->localScale() * s;
  }
  // For the untouched tree below, the hand comes out as (1, 0, 0) from the arm plus its own (0, 0,
  // 2), that is (1, 0, 2).
  return composed(p) + r * (s * n.localPosition());
}

// Members are initialised in the order they are declared, so the scene must come before the
// references, and each parent before its child. The hand belongs to the chain under root; other is
// a separate root.
struct Tree {
  Scene scene;
  Node& root = scene.createNode("root");
  Node& arm = scene.createNode("arm", &root);
  Node& hand = scene.createNode("hand", &arm);
  Node& other = scene.createNode("other");
  Tree() {
    arm.setLocalPosition({1, 0, 0});
    hand.setLocalPosition({0, 0, 2});
  }
};

TEST(PoseCache, EveryChangeAboveANodeReachesItsWorldPoseAndVersion) {
  struct Case {
    const char* change;
    std::function<void(Tree&)> apply;
  };
  const Case cases[] = {
      {"move the root",
       [](Tree& t) {
         t.root.setPosition({5, 0, -3});
       }},
      {"turn the root",
       [](Tree& t) {
         t.root.setEulerAngles({0, 90, 0});
       }},
      {"scale the arm",
       [](Tree& t) {
         t.arm.setLocalScale({2, 2, 2});
       }},
      {"turn the arm locally",
       [](Tree& t) {
         t.arm.rotateLocal({0, 1, 0}, 45);
       }},
      {"local euler on the arm",
       [](Tree& t) {
         t.arm.setLocalEulerAngles({0, -30, 0});
       }},
      {"local rotation on the root",
       [](Tree& t) {
         // With glm's default order, w first, this is a half turn about y. It takes the hand from
         // (1, 0, 2) to (-1, 0, -2).
         t.root.setLocalRotation({0, 0, 1, 0});
       }},
      {"re-parent the arm, local pose kept",
       [](Tree& t) { t.arm.setParent(&t.other, /*keepWorldPose=*/false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Tree t;
    // Sets the two roots apart. Re-parenting without keeping the pose then moves the hand from (1,
    // 0, 2) to (1, 0, 12); with both roots at the origin it would not move and the last check
    // would fail.
    t.other.setPosition({0, 0, 10});
    const glm::vec3 before = t.hand.position();  // leaves the whole chain clean
    const auto handVersion = t.hand.transformVersion();
    const auto otherVersion = t.other.transformVersion();
    c.apply(t);
    // Asked before the position is read again, so the version has to differ without a pose read in
    // between.
    EXPECT_NE(t.hand.transformVersion(), handVersion);
    EXPECT_EQ(t.other.transformVersion(), otherVersion) << "a node off the changed subtree";
    const glm::vec3 after = t.hand.position();
    EXPECT_NEAR(glm::length(after - composed(t.hand)), 0.0f, 1e-5f);
    // Guards the check above: if a change left the hand in place, a stale cached pose would pass
    // it too.
    EXPECT_GT(glm::length(after - before), 1e-3f);
  }
}

TEST(PoseCache, ReadingDoesNotChangeTheVersionAndEveryMoveDoes) {
  Tree t;
  const auto v = t.hand.transformVersion();
  EXPECT_EQ(t.hand.position(), t.hand.position());
  EXPECT_EQ(t.hand.transformVersion(), v);
  // Two changes between reads, the second while the node is still marked dirty.
  t.root.setPosition({1, 0, 0});
  const auto v1 = t.hand.transformVersion();
  EXPECT_NE(v1, v);
  t.root.setPosition({2, 0, 0});
  t.arm.setLocalPosition({3, 0, 0});
  // No pose was read since the first move, so the hand was still dirty when these changes came.
  // Marking that stops at nodes already dirty must still give a new version.
  EXPECT_NE(t.hand.transformVersion(), v1);
  // 2 from the root and 3 from the arm along x, and the hand's own 2 along z.
  EXPECT_NEAR(glm::length(t.hand.position() - glm::vec3(5, 0, 2)), 0.0f, 1e-6f);
}

TEST(Recycling, NodesDestroyedTogetherLeaveTheRestInOrderAndUpdating) {
  // Declared before the scene so that it is destroyed after it, which keeps the recorders'
  // pointers valid while the scene goes down.
  std::vector<std::string> journal;
  Scene scene;
  Node& stack = scene.createNode("stack");
  std::vector<Node*> crates;
  std::vector<Recorder*> recorders;
  for (int i = 0; i < 10; ++i) {
    // Even crates become roots after "stack" and odd ones its children, so the batch below cuts
    // into two sibling lists at once.
    crates.push_back(&scene.createNode("crate" + std::to_string(i), i % 2 ? &stack : nullptr));
    recorders.push_back(&crates.back()->addComponent<Recorder>());
    recorders.back()->journal = &journal;
    scene.createNode("label", crates.back()).addComponent<Recorder>().journal = &journal;
  }
  scene.makeLive();
  scene.runFrame(1.0f / 60);
  // Drops the lines from coming alive, so that the front of the journal is the first line of the
  // teardown.
  journal.clear();
  // Takes 0 and 4 out of the roots, and 1, 5 and 9 out of the stack: its first, middle and last
  // child.
  for (int i : {0, 1, 4, 5, 9})
    scene.destroy(*crates[static_cast<std::size_t>(i)]);
  scene.runFrame(1.0f / 60);

  std::vector<std::string> roots, stacked;
  for (Node* n : scene.roots())
    roots.push_back(n->name());
  for (Node* n : stack.children())
    stacked.push_back(n->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"stack", "crate2", "crate6", "crate8"}));
  EXPECT_EQ(stacked, (std::vector<std::string>{"crate3", "crate7"}));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "label.destroy"), 5);
  EXPECT_EQ(journal.front(), "crate0.disable") << "in the order they were destroyed";
  // The stack itself, plus five surviving crates with one label each: 11 nodes.
  EXPECT_EQ(scene.nodeCount(), 1u + 5u * 2u);

  // Crates 2 and 7 both survive, one as a root and one under the stack. Having seen the same
  // frames, they share one expected count.
  const int updates = recorders[2]->updates;
  scene.runFrame(1.0f / 60);
  EXPECT_EQ(recorders[2]->updates, updates + 1);
  EXPECT_EQ(recorders[7]->updates, updates + 1);
}

}  // namespace
}  // namespace gy::test
