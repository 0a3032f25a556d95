#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "recorder.hpp"

namespace gy::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Fixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the scene, which reports onDestroy into it
  Scene scene;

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
  child.setActive(false);
  add(parent);
  add(child);
  scene.makeLive();
  journal.clear();
  child.setActive(true);
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(journal, (std::vector<std::string>{"c.live", "c.enable", "p.disable", "c.disable"}));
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
  EXPECT_EQ(ref.get(), &temp) << "a destroyed node lives until the end of the frame";
  scene.runFrame(kFrame);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_EQ(keep.childCount(), 0u);
  EXPECT_EQ(journal.back(), "temp.destroy");

  const std::size_t slots = scene.slotCount();
  for (int i = 0; i < 1000; ++i) {
    scene.destroy(scene.createNode("churn"));
    scene.runFrame(kFrame);
  }
  EXPECT_EQ(scene.slotCount(), slots) << "retired slots are reused, memory stays flat";
  EXPECT_EQ(scene.createNode("again").handle().get()->name(), "again");
  EXPECT_EQ(ref.get(), nullptr) << "a reused slot does not revive an old handle";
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

  Node& copy = scene.instantiate(model, &world);
  auto* ch = copy.getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(ch->inner.get(), copy.child(0));
  EXPECT_EQ(ch->outside.get(), &world);
  EXPECT_EQ(ch->rec.get(), copy.child(0)->getComponent<Recorder>());
  EXPECT_EQ(journal, (std::vector<std::string>{"wheel.live", "wheel.enable"}));
  EXPECT_EQ(world.childCount(), 1u);
}

}  // namespace
}  // namespace gy::test
