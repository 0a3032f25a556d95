#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "recorder.hpp"

namespace gy::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Fixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the scene, which reports onDestroy into it
  Scene scene;

  // The journal is attached after the component is added, so on a scene already live a callback
  // made during addComponent would come too early to be recorded in it.
  Recorder& add(Node& n) {
    auto& r = n.addComponent<Recorder>();
    r.journal = &journal;
    return r;
  }
};

TEST_F(Fixture, EveryComponentIsLiveBeforeAnyStarts) {
  Node& a = scene.createNode("a");
  Node& b = scene.createNode("b", &a);
  add(a);
  add(b);
  EXPECT_TRUE(journal.empty()) << "nothing runs while the scene loads";
  scene.makeLive();
  // Each node goes live and is enabled before the next one, parent first. The starts wait for the
  // first frame, so a start can count on the other components being live.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.live", "a.enable", "b.live", "b.enable"}));
  scene.runFrame(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.live", "a.enable", "b.live", "b.enable",
                                               "a.start", "b.start"}));
}

TEST_F(Fixture, StartComesBeforeTheFirstUpdateAndOnlyOnce) {
  Recorder& r = add(scene.createNode("a"));
  scene.makeLive();
  EXPECT_EQ(r.updates, 0);
  scene.runFrame(kFrame);
  EXPECT_TRUE(r.started());
  EXPECT_EQ(r.updates, 1);
  scene.runFrame(kFrame);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.start"), 1);
  EXPECT_EQ(r.updates, 2);
}

TEST_F(Fixture, ANodeShownLaterGoesLiveAndStartsThen) {
  Node& hidden = scene.createNode("hidden");
  hidden.setActive(false);
  Recorder& r = add(hidden);
  scene.makeLive();
  for (int i = 0; i < 3; ++i)
    scene.runFrame(kFrame);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(r.updates, 0);

  hidden.setActive(true);
  // setActive() brings the node to life on the spot, with no frame needed. Only the start is left
  // to the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"hidden.live", "hidden.enable"}));
  scene.runFrame(kFrame);
  EXPECT_EQ(journal.back(), "hidden.start");
  EXPECT_EQ(r.updates, 1);

  hidden.setActive(false);
  scene.runFrame(kFrame);
  EXPECT_EQ(journal.back(), "hidden.disable");
  EXPECT_EQ(r.updates, 1) << "a hidden node is not updated";
  hidden.setActive(true);
  EXPECT_EQ(journal.back(), "hidden.enable") << "live and start happen once";
}

TEST_F(Fixture, HidingAParentDisablesTheSubtreeOnce) {
  Node& parent = scene.createNode("p");
  Node& child = scene.createNode("c", &parent);
  // Hidden before the scene goes live, so the child's own live and enable come later, when it is
  // shown under a parent still active.
  child.setActive(false);
  add(parent);
  add(child);
  scene.makeLive();
  journal.clear();
  child.setActive(true);
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // Hiding the parent leaves the child's own flag alone. Only the combined state changes, so
  // showing the parent again would bring the child back.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(journal, (std::vector<std::string>{"c.live", "c.enable", "p.disable", "c.disable"}));
}

// A class that inherits its update and fixed update from a base below Component gets them
// called: the frame loop skips only the classes with neither of their own.
class InheritsItsUpdates : public Recorder {
  GY_COMPONENT(InheritsItsUpdates, Recorder)
};
void InheritsItsUpdates::describe(TypeBuilder<InheritsItsUpdates>& /*t*/) {}

TEST_F(Fixture, AnUpdateInheritedFromABaseIsCalled) {
  EXPECT_FALSE(Component::staticType().updates);
  auto& r = scene.createNode("a").addComponent<InheritsItsUpdates>();
  scene.makeLive();
  for (int i = 0; i < 3; ++i)
    scene.runFrame(kFrame);
  EXPECT_EQ(r.updates, 3);
  EXPECT_GT(r.fixedUpdates, 0);
}

TEST_F(Fixture, FixedUpdatesRunInWholeStepsOfTwentyMilliseconds) {
  Recorder& r = add(scene.createNode("a"));
  scene.makeLive();
  scene.runFrame(kFrame);  // starts; 16.7 ms accumulated: no step yet
  EXPECT_EQ(r.fixedUpdates, 0);
  for (int i = 1; i < 60; ++i)
    scene.runFrame(kFrame);
  // One second of 1/60 s frames holds 50 steps; the first frame's steps ran before the start.
  EXPECT_EQ(r.fixedUpdates, 50);
  EXPECT_NEAR(scene.clock().time(), 1.0, 1e-6);
}

TEST_F(Fixture, DestroyedNodesAreRecycledAndTheirHandlesGoStale) {
  Node& keep = scene.createNode("keep");
  scene.makeLive();
  Node& temp = scene.createNode("temp", &keep);
  add(temp);
  NodeRef ref = temp.handle();
  Ref<Recorder> comp(temp.getComponent<Recorder>());
  scene.destroy(temp);
  // destroy() only marks the node, so handles still resolve here. They go empty once runFrame()
  // has recycled it.
  EXPECT_EQ(ref.get(), &temp) << "a destroyed node lives until the end of the frame";
  scene.runFrame(kFrame);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_EQ(keep.childCount(), 0u);
  EXPECT_EQ(journal.back(), "temp.destroy");

  // Taken after the first node is recycled, so there is a free slot from the start. Each of the
  // 1000 rounds destroys and recycles its node before the next is created and so needs one slot at
  // most.
  const std::size_t slots = scene.slotCount();
  for (int i = 0; i < 1000; ++i) {
    scene.destroy(scene.createNode("churn"));
    scene.runFrame(kFrame);
  }
  EXPECT_EQ(scene.slotCount(), slots) << "retired slots are reused, memory stays flat";
  EXPECT_EQ(scene.createNode("again").handle().get()->name(), "again");
  EXPECT_EQ(ref.get(), nullptr) << "a reused slot does not revive an old handle";
}

// The components gone live are found by type, hidden ones too, until their node is recycled.
TEST_F(Fixture, ComponentsGoneLiveAreFoundByTypeUntilTheirNodeIsRecycled) {
  auto lived = [&] {
    std::vector<std::string> names;
    scene.forEachLived<Recorder>([&](Recorder& r) { names.push_back(r.node().name()); });
    return names;
  };
  Node& a = scene.createNode("a");
  Node& never = scene.createNode("never");
  never.setActive(false);
  add(a);
  add(never);
  EXPECT_TRUE(lived().empty()) << "nothing is live before the scene";
  scene.makeLive();
  EXPECT_EQ(lived(), std::vector<std::string>{"a"}) << "a node never shown has nothing live";
  Node& b = scene.createNode("b");
  add(b);
  a.setActive(false);
  EXPECT_EQ(lived(), (std::vector<std::string>{"a", "b"})) << "hidden, a stays among them";
  scene.destroy(a);
  EXPECT_EQ(lived().size(), 2u) << "until the end of the frame";
  scene.runFrame(kFrame);
  EXPECT_EQ(lived(), std::vector<std::string>{"b"});
}

// The layout version moves with what switches colliders, bodies and agents on and off or moves
// nodes in the hierarchy; poses and components that are none of those leave it.
TEST_F(Fixture, TheLayoutVersionMovesWithTheHierarchyNotWithPoses) {
  Node& a = scene.createNode("a");
  Node& b = scene.createNode("b");
  scene.makeLive();
  auto moved = [&](const std::function<void()>& change) {
    const auto before = scene.layoutVersion();
    change();
    return scene.layoutVersion() != before;
  };
  EXPECT_FALSE(moved([&] { a.setPosition({1, 2, 3}); }));
  EXPECT_FALSE(moved([&] { add(a); }));
  EXPECT_FALSE(moved([&] { a.setActive(false); })) << "a recorder is none of those";
  EXPECT_TRUE(moved([&] { a.setParent(&b); }));
  EXPECT_TRUE(moved([&] { a.setSiblingIndex(0); }));
}

TEST_F(Fixture, AReusedSlotHoldsANewNodeWithNothingOfTheOld) {
  scene.makeLive();
  Node& old = scene.createNode("old");
  scene.createNode("child", &old);
  add(old);
  old.setTag("Player");
  old.setLocalPosition({1.0f, 2.0f, 3.0f});
  old.setLocalEulerAngles({0.0f, 90.0f, 0.0f});
  old.setLocalScale(glm::vec3(2.0f));
  old.setActive(false);
  const std::uint64_t version = old.transformVersion();
  scene.destroy(old);
  scene.runFrame(kFrame);

  Node& first = scene.createNode("fresh");  // the two freed slots, handed out again
  Node& second = scene.createNode("fresh");
  ASSERT_TRUE(&first == &old || &second == &old);
  Node& fresh = &first == &old ? first : second;
  EXPECT_EQ(fresh.tag(), "Untagged");
  EXPECT_TRUE(fresh.activeSelf());
  EXPECT_TRUE(fresh.activeInHierarchy());
  EXPECT_EQ(fresh.position(), glm::vec3(0.0f));
  EXPECT_EQ(fresh.lossyScale(), glm::vec3(1.0f));
  EXPECT_EQ(fresh.rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_GT(fresh.transformVersion(), version) << "no cache takes the new pose for the old";
  EXPECT_EQ(fresh.childCount(), 0u);
  EXPECT_TRUE(fresh.components().empty());
  EXPECT_FALSE(fresh.isTemplate());
}

class Holder : public Component {
  GY_COMPONENT(Holder, Component)

 public:
  // `inner` and `rec` will point inside the template and `outside` to a node beyond it. A clone
  // has to redirect the first two to its own parts and keep the third.
  NodeRef inner;
  NodeRef outside;
  Ref<Recorder> rec;
};

void Holder::describe(TypeBuilder<Holder>& t) {
  t.field("inner", &Holder::inner).field("outside", &Holder::outside).field("rec", &Holder::rec);
}

TEST_F(Fixture, ClonesOfATemplatePointInsideThemselves) {
  Node& world = scene.createNode("world");
  Node& model = scene.createTemplate("part");
  Node& wheel = scene.createNode("wheel", &model);
  add(wheel);
  auto& h = model.addComponent<Holder>();
  h.inner = wheel.handle();
  h.outside = world.handle();
  h.rec = Ref<Recorder>(wheel.getComponent<Recorder>());
  EXPECT_TRUE(model.isTemplate());
  EXPECT_TRUE(wheel.isTemplate());
  scene.makeLive();
  EXPECT_TRUE(journal.empty()) << "templates never go live";

  // The scene is live already, so the clone goes live within this call and the journal fills
  // without a frame. The journal pointer set on the template's Recorder comes along with the copy.
  Node& copy = scene.instantiate(model, &world);
  auto* ch = copy.getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(ch->inner.get(), copy.child(0));
  EXPECT_EQ(ch->outside.get(), &world);
  EXPECT_EQ(ch->rec.get(), copy.child(0)->getComponent<Recorder>());
  EXPECT_EQ(journal, (std::vector<std::string>{"wheel.live", "wheel.enable"}));
  // The copied wheel hangs under the copy, so the world gains a single child.
  EXPECT_EQ(world.childCount(), 1u);
}

}  // namespace
}  // namespace gy::test
