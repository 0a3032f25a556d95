/*
 * Checks the routines and delayed calls of a component against the scene's frame clock. The test
 * component stores the frame number of its steps, so most expected lists read as a timetable. The
 * fixture runs one frame first, which is why counting starts at 1. Hiding a node ends its routines
 * but lets its delayed calls fire; destroying it drops both.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component with the shapes of routine the game uses.
class Clockwork : public Component {
  GY_COMPONENT(Clockwork, Component)

 public:
  std::vector<std::uint64_t> ticks;  // frame numbers at which a step ran
  int calls = 0;
  bool one = false;
  bool stopInside = false;

  Routine tickEveryFrame() {
    // Has no end of its own; it runs until something stops it.
    for (;;) {
      ticks.push_back(scene().clock().frameCount());
      co_await nextFrame();
    }
  }
  Routine tickEveryTenth() {
    // Three waits give four ticks, the last one written after the loop as the routine ends.
    for (int i = 0; i < 3; ++i) {
      ticks.push_back(scene().clock().frameCount());
      co_await seconds(0.1f);
    }
    ticks.push_back(scene().clock().frameCount());
    one = false;
  }
  Routine stopsItself() {
    // The numbers pushed in this routine mark its steps; they are not frame numbers.
    ticks.push_back(1);
    co_await nextFrame();
    stopAllRoutines();
    ticks.push_back(2);  // still runs: the stop takes effect at the next suspension
    co_await nextFrame();
    ticks.push_back(3);  // never
  }
  void ring() { ++calls; }
};

// The names given here are what startRoutine and invoke look up. stopsItself has none, so its test
// hands over the routine object itself.
void Clockwork::describe(TypeBuilder<Clockwork>& t) {
  t.routine("tickEveryFrame", &Clockwork::tickEveryFrame)
      .routine("tickEveryTenth", &Clockwork::tickEveryTenth)
      .op("ring", &Clockwork::ring);
}

struct Routines : ::testing::Test {
  Scene scene;
  Node& node = scene.createNode("n");
  Clockwork& c = node.addComponent<Clockwork>();
  Routines() {
    scene.makeLive();
    scene.runFrame(kFrame);  // frame 1: started
  }
};

TEST_F(Routines, ARoutineRunsAtOnceThenOncePerFrame) {
  ASSERT_TRUE(c.startRoutine("tickEveryFrame"));
  // The body ran up to its first co_await inside startRoutine, so frame 1 is noted before another
  // frame runs.
  EXPECT_EQ(c.ticks, (std::vector<std::uint64_t>{1}));
  scene.runFrame(kFrame);
  scene.runFrame(kFrame);
  EXPECT_EQ(c.ticks, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_FALSE(c.startRoutine("noSuchRoutine"));
}

TEST_F(Routines, WaitingSecondsCountsWholeFramesOfGameTime) {
  c.startRoutine("tickEveryTenth");
  // Thirty frames lead to frame 31, well past the last tick at 19, so the routine has had time to
  // finish.
  for (int i = 0; i < 30; ++i)
    scene.runFrame(kFrame);
  // 0.1 s is six frames of 1/60 s.
  EXPECT_EQ(c.ticks, (std::vector<std::uint64_t>{1, 7, 13, 19}));
  EXPECT_EQ(scene.routines().count(), 0u) << "a finished routine is gone";
}

TEST_F(Routines, StoppingFromInsideTakesEffectAtTheNextSuspension) {
  c.startRoutine(c.stopsItself());
  c.startRoutine("tickEveryFrame");
  for (int i = 0; i < 4; ++i)
    scene.runFrame(kFrame);
  // The first 1 is the marker of stopsItself, the second is frame 1 from tickEveryFrame. In frame
  // 2 the stop comes before tickEveryFrame has its turn, so the 2 is again a marker.
  EXPECT_EQ(c.ticks, (std::vector<std::uint64_t>{1, 1, 2}));
  EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(Routines, HidingTheNodeStopsItsRoutinesAndAHiddenNodeStartsNone) {
  c.startRoutine("tickEveryFrame");
  node.setActive(false);
  scene.runFrame(kFrame);
  EXPECT_EQ(c.ticks.size(), 1u);
  EXPECT_EQ(scene.routines().count(), 0u);
  c.startRoutine("tickEveryFrame");
  // Still one tick: the refused routine did not even run to its first suspension.
  EXPECT_EQ(c.ticks.size(), 1u);
}

TEST_F(Routines, DelayedCallsFireOnTimeAndALaterOneDoesNotCancel) {
  c.invoke("ring", 0.1f);
  // Asked for second but due first, after three frames against six. Calls fire by due time, not in
  // the order they were made.
  c.invoke("ring", 0.05f);
  for (int i = 0; i < 2; ++i)
    scene.runFrame(kFrame);
  EXPECT_EQ(c.calls, 0);
  scene.runFrame(kFrame);  // 0.05 s after: three frames
  EXPECT_EQ(c.calls, 1);
  for (int i = 0; i < 3; ++i)
    scene.runFrame(kFrame);
  EXPECT_EQ(c.calls, 2);

  node.setActive(false);
  c.invoke("ring", 0.0f);
  scene.runFrame(kFrame);
  EXPECT_EQ(c.calls, 3) << "delayed calls still fire on a hidden node";
  c.invoke("tickEveryFrame", 1.0f);  // a routine, not an operation
  // Checked without running a frame: the name is looked up when the call is made, not when it
  // falls due.
  EXPECT_EQ(scene.delayedCalls().pending(), 0u);
  ASSERT_FALSE(scene.log().lines().empty()) << "a call that cannot run is logged";
  EXPECT_NE(scene.log().lines().back().find("no operation \"tickEveryFrame\""), std::string::npos);
}

TEST_F(Routines, CallsOfADestroyedNodeAreDropped) {
  c.invoke("ring", 0.1f);
  c.startRoutine("tickEveryFrame");
  scene.destroy(node);
  // Ten frames go past the six that 0.1 s takes, so a surviving call would have come due. The
  // component must not be read after the destroy.
  for (int i = 0; i < 10; ++i)
    scene.runFrame(kFrame);
  EXPECT_EQ(scene.delayedCalls().pending(), 0u);
  EXPECT_EQ(scene.routines().count(), 0u);
}

}  // namespace
}  // namespace gy
