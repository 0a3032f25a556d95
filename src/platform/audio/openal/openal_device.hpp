#pragma once
// The sound device over OpenAL, for both targets: OpenAL Soft on the desktop, emscripten's OpenAL
// over Web Audio in a browser (which starts it once the player touches the page:
// app/web/sound.cpp). Only this folder includes OpenAL.
//
// On the desktop a loopback device (ALC_SOFT_loopback) mixes into memory instead of a sound card:
// render() hands over the next samples of the mix, so tests hear what the game plays.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/device.hpp"

namespace gy::audio {

class OpenAlDevice final : public AudioDevice {
 public:
  static constexpr int kVoices = 24;

  // The machine's default output, or nullptr when there is none (no sound card, no server).
  static std::unique_ptr<OpenAlDevice> open();
  // A device that mixes mono 16-bit samples at `rate` into memory, or nullptr where OpenAL has no
  // loopback (the browser).
  static std::unique_ptr<OpenAlDevice> openLoopback(int rate);
  ~OpenAlDevice() override;
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  int voiceCount() const override { return static_cast<int>(sources_.size()); }
  int upload(std::span<const std::int16_t> samples, int rate) override;
  void play(int voice, int buffer, const VoiceSettings& settings) override;
  void adjust(int voice, const VoiceSettings& settings) override;
  void stop(int voice) override;
  void setListener(const ListenerPose& pose) override;

  // Loopback only: mixes the next out.size() samples (mono) into `out`.
  void render(std::span<std::int16_t> out);
  bool playing(int voice) const;

 private:
  struct Handles;
  explicit OpenAlDevice(std::unique_ptr<Handles> handles);
  void apply(unsigned source, const VoiceSettings& settings) const;

  std::unique_ptr<Handles> al_;
  std::vector<unsigned> sources_;
  std::vector<unsigned> buffers_;
};

}  // namespace gy::audio
