/*
 * Runs particle effects and trails in steps of a sixtieth of a second and checks when they start,
 * end and fade. Durations are game time, so the tests count frames: 0.5 s is 30 frames and 0.1 s
 * is six.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/trail.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(ParticleEffect, PlaysOnShowAndStopsAfterItsDuration) {
  Scene scene;
  Node& zone = scene.createNode("zone");
  auto& fx = zone.addComponent<ParticleEffect>();
  fx.duration = 0.5f;
  auto& idle = scene.createNode("idle").addComponent<ParticleEffect>();
  idle.playOnAwake = false;
  scene.makeLive();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_FALSE(idle.isPlaying());

  // Looks one frame before the 30 that make up 0.5 s and one frame after, so rounding of the
  // summed time at frame 30 does not matter.
  for (int i = 0; i < 29; ++i)
    scene.runFrame(kFrame);
  EXPECT_TRUE(fx.isPlaying());
  scene.runFrame(kFrame);
  scene.runFrame(kFrame);
  EXPECT_FALSE(fx.isPlaying()) << "a burst ends after its duration";

  fx.play();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_EQ(fx.elapsed(), 0.0f);
  // Once when the scene went live and once by the call above.
  EXPECT_EQ(fx.playCount(), 2);
  zone.setActive(false);
  EXPECT_FALSE(fx.isPlaying()) << "hiding the node stops it";

  fx.looping = true;
  zone.setActive(true);  // shown again: plays on awake, and loops
  // Two seconds, four times the duration, so only looping can keep it playing.
  for (int i = 0; i < 120; ++i)
    scene.runFrame(kFrame);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_TRUE(ParticleEffect::staticType().findOp("stop"));
  fx.call("stop");
  EXPECT_FALSE(fx.isPlaying());
}

TEST(TrailEmitter, SamplesWhileEmittingAndForgetsOldSamples) {
  Scene scene;
  Node& tire = scene.createNode("tire");
  auto& trail = tire.addComponent<TrailEmitter>();
  trail.time = 0.1f;
  scene.makeLive();
  for (int i = 0; i < 3; ++i) {
    tire.setPosition({static_cast<float>(i), 0, 0});
    scene.runFrame(kFrame);
  }
  scene.runFrame(kFrame);  // standing still adds nothing
  // One sample each at x = 0, 1 and 2, all still younger than 0.1 s.
  ASSERT_EQ(trail.points().size(), 3u);
  EXPECT_EQ(trail.points().back().position, glm::vec3(2, 0, 0));

  trail.emitting = false;
  tire.setPosition({5, 0, 0});
  // Ten frames outlast the six a sample lives, and the jump to x = 5 while switched off leaves no
  // new one.
  for (int i = 0; i < 10; ++i)
    scene.runFrame(kFrame);
  EXPECT_TRUE(trail.points().empty()) << "switched off, the trail fades out";
}

}  // namespace
}  // namespace gy
