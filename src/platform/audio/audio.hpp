#pragma once
// The game's sound as a facility of the scene: a bank of rendered sounds, a device to play them
// on and a pool of its voices. A component plays a short sound where something happens
// (playAt), or at the listener (play), and keeps a looping one going (an engine, a belt, a spray)
// by asking for it every frame it should be heard (hold): a loop nobody held this frame stops in
// the Audio phase. Each frame the listener takes the main camera's pose, so what happens near the
// camera sounds louder (device.hpp gives the distances).
//
// The voices are the device's, pooled: a sound takes a free voice, else the one-shot closest to
// its end; a loop is never cut for a one-shot. A voice's end is reckoned on the scene's clock, so
// a headless run (at any speed) and a window free their voices alike. The player's two switches
// act at once: sound off stops every effect and ignores new ones; music off stops the tune.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/device.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/service.hpp"

namespace gy {

class Scene;

class Audio final : public Service {
 public:
  Audio(std::unique_ptr<audio::AudioDevice> device, audio::SoundBank bank);
  ~Audio() override;

  // The facility of the scene, or nullptr where it has none (a test scene with no sound).
  static Audio* of(const Scene& scene);

  const audio::SoundBank& bank() const { return bank_; }
  audio::AudioDevice& device() { return *device_; }

  // [SECTION] What the game plays
  // Pitch is the playback rate, kept within 0.25 to 4.
  void play(audio::SoundId sound, float pitch = 1.0f, float gain = 1.0f);
  void playAt(audio::SoundId sound, glm::vec3 where, float pitch = 1.0f, float gain = 1.0f);
  // Keeps `owner`'s loop of `sound` playing at `where` through this frame: started the first
  // frame it is asked for, moved with each call, stopped the first frame nobody asks.
  void hold(const void* owner, audio::SoundId sound, glm::vec3 where, float pitch = 1.0f);

  // [SECTION] The player's switches
  void setSoundOn(bool on);
  bool soundOn() const { return soundOn_; }
  void setMusicOn(bool on);
  bool musicOn() const { return musicOn_; }
  // The looping tune music plays (none by default).
  void setMusic(std::optional<audio::SoundId> tune) { music_ = tune; }

  // Voices playing now, loops and the tune included.
  int playingVoices() const;

  // Listener, loops let go, voices that ended, and the tune.
  void run(Scene& scene) override;

 private:
  enum class Use : std::uint8_t { Free, OneShot, Held, Music };
  struct Voice {
    Use use = Use::Free;
    audio::SoundId sound = 0;
    double endsAt = 0.0;  // for a one-shot, on the scene's clock
    const void* owner = nullptr;
    bool heldThisFrame = false;
  };

  void oneShot(audio::SoundId sound, const audio::VoiceSettings& settings);
  int takeVoice();
  void start(int voice, audio::SoundId sound, const audio::VoiceSettings& settings);
  void release(int voice);
  void followCamera(const Scene& scene);

  std::unique_ptr<audio::AudioDevice> device_;
  audio::SoundBank bank_;
  std::vector<int> buffers_;  // by SoundId
  std::vector<Voice> voices_;
  std::optional<audio::SoundId> music_;
  Ref<Camera> camera_;
  double now_ = 0.0;
  double searchAgainAt_ = 0.0;
  bool soundOn_ = true;
  bool musicOn_ = true;
};

}  // namespace gy
