/*
 * Checks how pointer events queued between frames become one steady pointer state per frame.
 * Running a frame latches events from the queue, and flags, position and touch then hold until the
 * next one. A press and its release are shown in separate frames even when both were queued
 * together, with the later events left waiting. Most tests compare the short text that frameState
 * makes of each frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"

namespace gy {
namespace {

// One frame's pointer state, as a short string: p(ressed) h(eld) r(eleased), position, touches.
std::string frameState(const Input& in) {
  std::string s;
  s += in.pointerPressed() ? 'p' : '-';
  s += in.pointerHeld() ? 'h' : '-';
  s += in.pointerReleased() ? 'r' : '-';
  // The cast cuts off fractions, so the expected texts hold whole coordinates.
  s += " " + std::to_string(static_cast<int>(in.pointerPosition().x)) + "," +
       std::to_string(static_cast<int>(in.pointerPosition().y));
  s += " t" + std::to_string(in.touchCount());
  return s;
}

struct InputFixture : testing::Test {
  Scene scene;
  // Frames alone drive the service here; the fixture does not make the scene live.
  Input& input = scene.addService<Input>();

  std::vector<std::string> runFrames(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      scene.runFrame(1.0f / 60.0f);
      out.push_back(frameState(input));
    }
    return out;
  }
};

TEST_F(InputFixture, PressHoldReleaseAcrossFrames) {
  input.pointerDown({100, 200});
  auto frames = runFrames(1);
  input.pointerMove({120, 210});
  frames.push_back(runFrames(1)[0]);
  frames.push_back(runFrames(1)[0]);
  input.pointerUp({130, 220});
  for (const auto& f : runFrames(2))
    frames.push_back(f);
  // The third frame had no event and still shows the pointer held. The release frame still counts
  // its touch, which is gone one frame later.
  EXPECT_EQ(frames, (std::vector<std::string>{"ph- 100,200 t1", "-h- 120,210 t1", "-h- 120,210 t1",
                                              "--r 130,220 t1", "--- 130,220 t0"}));
}

TEST_F(InputFixture, TapWithinOneFrameIsAPressFrameThenAReleaseFrame) {
  input.pointerDown({10, 20});
  input.pointerMove({15, 25});
  input.pointerUp({15, 25});
  input.pointerDown({50, 60});  // a second tap, also before the frame
  input.pointerUp({50, 60});
  // Five queued events take four frames. The first stops at the press, still at 10,20; the move
  // and the release share the second; the other tap takes two more.
  EXPECT_EQ(runFrames(5), (std::vector<std::string>{"ph- 10,20 t1", "--r 15,25 t1", "ph- 50,60 t1",
                                                    "--r 50,60 t1", "--- 50,60 t0"}));
  EXPECT_EQ(input.queuedEvents(), 0u);
}

TEST_F(InputFixture, RepeatedDownOrStrayUpIsOnlyAMove) {
  input.pointerUp({5, 5});  // not held: no release
  runFrames(1);
  EXPECT_FALSE(input.pointerReleased());
  input.pointerDown({10, 10});
  runFrames(1);
  input.pointerDown({30, 30});  // already held: the pointer moves, no second press
  // A second press would show a p here, but the text starts with "-h-".
  EXPECT_EQ(runFrames(1), std::vector<std::string>{"-h- 30,30 t1"});
}

TEST_F(InputFixture, TouchFollowsThePointerWithOneIdPerPress) {
  input.pointerDown({1, 2});
  runFrames(1);
  // A copy, so the id is still there to compare after later frames have changed the touch.
  const Touch began = input.touch(0);
  EXPECT_EQ(began.phase, TouchPhase::Began);
  EXPECT_EQ(began.position, glm::vec2(1, 2));
  runFrames(1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  input.pointerMove({3, 4});
  runFrames(1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).position, glm::vec2(3, 4));
  input.pointerUp({3, 4});
  runFrames(1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  // The id lasts through the frame in which the touch ends; the next press gets a new one.
  EXPECT_EQ(input.touch(0).id, began.id);
  input.pointerDown({0, 0});
  runFrames(1);
  EXPECT_NE(input.touch(0).id, began.id);
}

TEST_F(InputFixture, LatchingTwiceInAFrameKeepsTheFrameStable) {
  input.pointerDown({1, 1});
  runFrames(1);
  input.pointerUp({2, 2});
  // Events queued mid-frame wait for the next frame, even if someone latches again.
  input.latch(scene.clock().frameCount());
  // The frame number is the one already latched, so the call does nothing: the press still shows
  // and the release stays queued.
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_EQ(input.queuedEvents(), 1u);
}

}  // namespace
}  // namespace gy
