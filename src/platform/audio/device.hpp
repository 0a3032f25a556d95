#pragma once
// What the game's sound needs of the machine's: buffers of samples and a fixed set of voices
// that play them, placed in the world around one listener. The audio facility (audio.hpp) decides
// which voice plays what and for how long; a device only does as told. The null device is for
// runs with no sound card and no wish for one (headless play, the scenario runner, CI): it plays
// nothing and counts what it was asked to start; a recording one also keeps each start, so tests
// can see what the game played and when.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace gy::audio {

// A positional voice plays at its full gain within kFullGainWithin world units of the listener;
// beyond, its gain falls in a straight line to nothing at kSilentBeyond.
inline constexpr float kFullGainWithin = 20.0f;
inline constexpr float kSilentBeyond = 120.0f;

struct VoiceSettings {
  float gain = 1.0f;   // 0 to 1
  float pitch = 1.0f;  // playback rate: 2 plays an octave higher and twice as fast
  bool loop = false;
  // A positional voice sounds from `position` (louder the nearer the listener); any other plays
  // at the listener, at its gain.
  bool positional = false;
  glm::vec3 position{0.0f};
};

struct ListenerPose {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // How many sounds can play at once.
  virtual int voiceCount() const = 0;
  // A buffer for later play(); returns its index, counted from 0 in the order of uploads.
  virtual int upload(std::span<const std::int16_t> samples, int rate) = 0;
  // The voice (0 to voiceCount() - 1) stops what it played and starts the buffer from its start.
  virtual void play(int voice, int buffer, const VoiceSettings& settings) = 0;
  // A playing voice takes new settings (its loop flag aside) and plays on.
  virtual void adjust(int voice, const VoiceSettings& settings) = 0;
  virtual void stop(int voice) = 0;
  virtual void setListener(const ListenerPose& pose) = 0;
};

class NullAudioDevice final : public AudioDevice {
 public:
  struct Started {
    int voice;
    int buffer;
    VoiceSettings settings;
  };
  explicit NullAudioDevice(bool record = false, int voices = 16)
      : record_(record), voices_(voices) {}

  int voiceCount() const override { return voices_; }
  int upload(std::span<const std::int16_t> /*samples*/, int /*rate*/) override {
    plays_.push_back(0);
    return static_cast<int>(plays_.size()) - 1;
  }
  void play(int voice, int buffer, const VoiceSettings& settings) override {
    ++plays_.at(static_cast<std::size_t>(buffer));
    if (record_) started_.push_back({voice, buffer, settings});
  }
  void adjust(int /*voice*/, const VoiceSettings& /*settings*/) override {}
  void stop(int /*voice*/) override { ++stops_; }
  void setListener(const ListenerPose& pose) override { listener_ = pose; }

  // How often the buffer was started.
  int plays(int buffer) const { return plays_.at(static_cast<std::size_t>(buffer)); }
  // Every play() so far, in order, when recording (else empty: a long run keeps no list).
  const std::vector<Started>& started() const { return started_; }
  int stops() const { return stops_; }
  const ListenerPose& listener() const { return listener_; }

 private:
  bool record_;
  int voices_;
  std::vector<int> plays_;  // by buffer
  int stops_ = 0;
  std::vector<Started> started_;
  ListenerPose listener_;
};

}  // namespace gy::audio
