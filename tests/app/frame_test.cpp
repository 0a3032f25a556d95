// The order of a frame's phases, as a component sees it, whatever order the facilities were added
// in.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/prefs/prefs_service.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/ui.hpp"

namespace gy {
namespace {

// Runs single frames on a small scene and compares what one component heard, in what order and at
// which physics step count, with the expected order. A button calls it through the input and UI
// facilities, the scene calls its updates, and a delayed call of its own writes to the store,
// which shows whether the commit came later. The last test checks that two facilities can't share
// a phase.
constexpr prefs::KeyId kMoney = static_cast<prefs::KeyId>(Key::money);

// Writes down what it hears, with the physics step count at that moment.
class Witness : public Component {
  GY_COMPONENT(Witness, Component)

 public:
  std::vector<std::string> heard;
  void clicked() { note("click"); }
  void pay() {
    note("delayed");
    PrefsService::of(scene()).setInt(kMoney, 999);
  }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }

 private:
  void note(const char* what) {
    // The count tells the two sides of a step apart: "fixed@1" then "update@2" means one step was
    // counted between them.
    heard.push_back(std::string(what) + "@" +
                    std::to_string(scene().service<PhysicsWorld>().stepCount()));
  }
};

void Witness::describe(TypeBuilder<Witness>& t) {
  // The button finds its operation by this text, so "clicked" must match the fixture's
  // `b.operation`.
  t.op("clicked", &Witness::clicked).op("pay", &Witness::pay);
}

struct FramePhases : testing::Test {
  // Declared before the scene so that it is destroyed after it: the scene's prefs service works on
  // this store.
  prefs::MemoryStore store{keyTable()};
  Scene scene;
  Witness* witness = nullptr;

  // The facilities in the reverse of the frame's order: the order of adding must not matter.
  void SetUp() override {
    scene.addService<PrefsService>(store);
    scene.addService<PhysicsWorld>();
    scene.addService<Overlay>(scene);
    scene.addService<Input>();
    scene.addService<Screen>();
    Node& ui = scene.createNode("ui");
    ui.addComponent<Canvas>();
    Node& button = scene.createNode("button", &ui);
    button.setLocalPosition({540, 960, 0});
    button.addComponent<Image>().size = {200, 200, 0};
    witness = &scene.createNode("witness").addComponent<Witness>();
    Button& b = button.addComponent<Button>();
    b.target = Ref<Component>(witness);
    b.operation = "clicked";
    scene.makeLive();
    scene.runFrame(1.0f / 60);
    witness->heard.clear();
  }
};

TEST_F(FramePhases, AClickLandsBeforeThePhysicsStepsAndUpdatesAfterThem) {
  Input& input = scene.service<Input>();
  input.pointerDown({540, 960});
  scene.runFrame(1.0f / 60);
  // Drops what the press frame noted, leaving only the release frame to compare.
  witness->heard.clear();
  input.pointerUp({540, 960});  // the release clicks
  scene.runFrame(1.0f / 60);
  const std::vector<std::string> expected = {"click@1", "fixed@1", "update@2"};
  EXPECT_EQ(witness->heard, expected);
}

TEST_F(FramePhases, TheStoreCommitsWhatTheFramesDelayedCallsWrote) {
  witness->invoke(&Witness::pay, 0.0f);
  scene.runFrame(1.0f / 60);
  ASSERT_EQ(witness->heard.back(), "delayed@1");
  EXPECT_EQ(store.getInt(kMoney), 999);
  // Reading 999 back doesn't by itself prove a commit; having no writes pending does.
  EXPECT_EQ(store.pendingWrites(), 0u) << "the commit comes after the delayed calls";
}

class SecondStore : public Service {
 public:
  // Claims the phase that `PrefsService` already holds, so adding it second must abort.
  SecondStore() : Service(FramePhase::Commit) {}
};

TEST(FramePhaseClaims, APhaseHoldsOneFacility) {
  prefs::MemoryStore store{keyTable()};
  Scene scene;
  scene.addService<PrefsService>(store);
  EXPECT_DEATH(scene.addService<SecondStore>(), "already has a facility for the frame phase");
}

}  // namespace
}  // namespace gy
