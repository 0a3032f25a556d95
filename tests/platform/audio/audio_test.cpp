// The audio facility over a recording null device: voices pooled (a one-shot takes the one
// nearest its end, a loop is never cut), loops that live while held, the player's switches, the
// tune, and the listener on the main camera.

#include <gtest/gtest.h>

#include "platform/audio/audio.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/scene.hpp"

namespace gy {
namespace {

using audio::NullAudioDevice;
using audio::SoundBank;

struct Rig {
  Scene scene;
  NullAudioDevice* device = nullptr;
  Audio* audio = nullptr;

  explicit Rig(int voices = 4) {
    auto d = std::make_unique<NullAudioDevice>(/*record=*/true, voices);
    device = d.get();
    audio = &scene.addService<Audio>(
        std::move(d),
        SoundBank::parse(R"({"effects": {"short": {"duration": 0.1}, "long": {"duration": 1},
                                         "hum": {"duration": 0.5, "loop": true},
                                         "tune": {"notes": [0, 4], "loop": true}}})",
                         "test"));
    scene.makeLive();
  }
  audio::SoundId id(const char* name) const { return *audio->bank().find(name); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      scene.runFrame(1.0f / 60.0f);
  }
  int lastVoice() const { return device->started().back().voice; }
};

TEST(AudioVoices, AOneShotTakesAFreeVoiceElseTheOneNearestItsEnd) {
  Rig r(3);
  r.audio->play(r.id("long"));
  r.frames(1);
  r.audio->play(r.id("short"));  // ends first
  r.audio->play(r.id("long"));
  ASSERT_EQ(r.audio->playingVoices(), 3);
  const int shortVoice = r.device->started()[1].voice;
  r.audio->play(r.id("long"));
  EXPECT_EQ(r.lastVoice(), shortVoice);
  r.frames(70);  // past every end: all free again
  EXPECT_EQ(r.audio->playingVoices(), 0);
}

TEST(AudioVoices, ALoopIsNeverCutForAOneShot) {
  Rig r(2);
  int owners[2];
  for (int& o : owners)
    r.audio->hold(&o, r.id("hum"), glm::vec3(0.0f));
  const std::size_t started = r.device->started().size();
  r.audio->play(r.id("short"));
  EXPECT_EQ(r.device->started().size(), started) << "no voice free: the one-shot is dropped";
  EXPECT_EQ(r.audio->playingVoices(), 2);
}

TEST(AudioVoices, ALoopPlaysWhileHeldAndStopsTheFrameNobodyHoldsIt) {
  Rig r;
  int owner = 0;
  for (int i = 0; i < 3; ++i) {
    r.audio->hold(&owner, r.id("hum"), glm::vec3(float(i), 0.0f, 0.0f));
    r.frames(1);
  }
  ASSERT_EQ(r.device->started().size(), 1u) << "started once, then moved";
  EXPECT_TRUE(r.device->started()[0].settings.loop);
  EXPECT_TRUE(r.device->started()[0].settings.positional);
  EXPECT_EQ(r.device->stops(), 0);
  r.frames(1);
  EXPECT_EQ(r.device->stops(), 1);
  EXPECT_EQ(r.audio->playingVoices(), 0);
  int another = 0;  // another owner's loop of the same sound is its own
  r.audio->hold(&owner, r.id("hum"), glm::vec3(0.0f));
  r.audio->hold(&another, r.id("hum"), glm::vec3(0.0f));
  EXPECT_EQ(r.audio->playingVoices(), 2);
}

TEST(AudioSwitches, SoundOffStopsEffectsAtOnceAndMusicIsItsOwnSwitch) {
  Rig r;
  r.audio->setMusic(r.id("tune"));
  r.frames(1);
  ASSERT_EQ(r.audio->playingVoices(), 1) << "the tune starts with music on";
  int owner = 0;
  r.audio->play(r.id("long"));
  r.audio->hold(&owner, r.id("hum"), glm::vec3(0.0f));
  r.audio->setSoundOn(false);
  EXPECT_EQ(r.audio->playingVoices(), 1) << "only the tune plays on";
  const std::size_t started = r.device->started().size();
  r.audio->play(r.id("short"));
  r.audio->playAt(r.id("short"), glm::vec3(1.0f));
  r.audio->hold(&owner, r.id("hum"), glm::vec3(0.0f));
  EXPECT_EQ(r.device->started().size(), started);
  r.audio->setMusicOn(false);
  EXPECT_EQ(r.audio->playingVoices(), 0);
  r.frames(2);
  EXPECT_EQ(r.audio->playingVoices(), 0) << "the tune stays off";
  r.audio->setMusicOn(true);
  r.frames(1);
  EXPECT_EQ(r.audio->playingVoices(), 1) << "and comes back on";
  r.audio->setSoundOn(true);
  r.audio->play(r.id("short"));
  EXPECT_EQ(r.audio->playingVoices(), 2);
}

TEST(AudioListener, FollowsTheMainCamera) {
  Rig r;
  Node& eye = r.scene.createNode("eye");
  eye.setTag("MainCamera");
  eye.addComponent<Camera>();
  eye.setPosition({1.0f, 20.0f, -15.0f});
  r.frames(1);
  EXPECT_EQ(r.device->listener().position, glm::vec3(1.0f, 20.0f, -15.0f));
  eye.setPosition({4.0f, 20.0f, -15.0f});
  eye.setEulerAngles({45.0f, 0.0f, 0.0f});
  r.frames(1);
  EXPECT_EQ(r.device->listener().position, glm::vec3(4.0f, 20.0f, -15.0f));
  EXPECT_NEAR(r.device->listener().forward.y, -0.7071f, 1e-4f) << "looking down at the floor";
}

}  // namespace
}  // namespace gy
