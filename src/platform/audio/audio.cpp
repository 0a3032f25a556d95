#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

using audio::SoundId;
using audio::VoiceSettings;

namespace {
// Beyond two octaves either way a sound is no longer itself (and OpenAL caps the rate there too).
float playable(float pitch) {
  return std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
}
// The clock is read once a frame, in the Audio phase, so a sound started during a frame is
// reckoned from the frame before: its voice is kept this much longer, never cut before its end.
constexpr double kTail = 0.05;
}  // namespace

Audio::Audio(std::unique_ptr<audio::AudioDevice> device, audio::SoundBank bank)
    : Service(FramePhase::Audio), device_(std::move(device)), bank_(std::move(bank)) {
  for (const audio::SoundBank::Sound& s : bank_.sounds())
    buffers_.push_back(device_->upload(s.samples, audio::kSampleRate));
  voices_.resize(static_cast<std::size_t>(std::max(0, device_->voiceCount())));
}

Audio::~Audio() = default;

Audio* Audio::of(const Scene& scene) {
  return scene.findService<Audio>();
}

// [SECTION] What the game plays

void Audio::play(SoundId sound, float pitch, float gain) {
  oneShot(sound, {.gain = gain, .pitch = playable(pitch)});
}

void Audio::playAt(SoundId sound, glm::vec3 where, float pitch, float gain) {
  oneShot(sound, {.gain = gain, .pitch = playable(pitch), .positional = true, .position = where});
}

void Audio::oneShot(SoundId sound, const VoiceSettings& settings) {
  if (!soundOn_) return;
  const int v = takeVoice();
  if (v < 0) return;
  start(v, sound, settings);
  Voice& voice = voices_[static_cast<std::size_t>(v)];
  voice.use = Use::OneShot;
  voice.endsAt = now_ + bank_.sound(sound).seconds() / settings.pitch + kTail;
}

void Audio::hold(const void* owner, SoundId sound, glm::vec3 where, float pitch) {
  if (!soundOn_) return;
  pitch = playable(pitch);
  const VoiceSettings settings{.pitch = pitch, .loop = true, .positional = true, .position = where};
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (v.use == Use::Held && v.owner == owner && v.sound == sound) {
      device_->adjust(static_cast<int>(i), settings);
      v.heldThisFrame = true;
      return;
    }
  }
  const int v = takeVoice();
  if (v < 0) return;
  start(v, sound, settings);
  Voice& voice = voices_[static_cast<std::size_t>(v)];
  voice.use = Use::Held;
  voice.owner = owner;
  voice.heldThisFrame = true;
}

// A free voice, else the one-shot nearest its end; -1 when every voice holds a loop.
int Audio::takeVoice() {
  int best = -1;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (v.use == Use::Free) return static_cast<int>(i);
    if (v.use == Use::OneShot &&
        (best < 0 || v.endsAt < voices_[static_cast<std::size_t>(best)].endsAt))
      best = static_cast<int>(i);
  }
  return best;
}

void Audio::start(int voice, SoundId sound, const VoiceSettings& settings) {
  device_->play(voice, buffers_.at(sound), settings);
  Voice& v = voices_[static_cast<std::size_t>(voice)];
  v = Voice{};
  v.sound = sound;
}

void Audio::release(int voice) {
  device_->stop(voice);
  voices_[static_cast<std::size_t>(voice)] = Voice{};
}

// [SECTION] The player's switches

void Audio::setSoundOn(bool on) {
  soundOn_ = on;
  if (on) return;
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].use == Use::OneShot || voices_[i].use == Use::Held) release(static_cast<int>(i));
}

void Audio::setMusicOn(bool on) {
  musicOn_ = on;
  if (on) return;
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].use == Use::Music) release(static_cast<int>(i));
}

int Audio::playingVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.use != Use::Free; }));
}

// [SECTION] The frame's work

void Audio::run(Scene& scene) {
  now_ = scene.clock().time();
  followCamera(scene);
  bool tunePlays = false;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    const int index = static_cast<int>(i);
    if (v.use == Use::OneShot && v.endsAt <= now_) {
      voices_[i] = Voice{};  // played out: the device's voice is already silent
    } else if (v.use == Use::Held) {
      if (!v.heldThisFrame)
        release(index);
      else
        v.heldThisFrame = false;
    } else if (v.use == Use::Music) {
      tunePlays = true;
    }
  }
  if (music_ && musicOn_ && !tunePlays) {
    const int v = takeVoice();
    if (v >= 0) {
      start(v, *music_, {.gain = 1.0f, .loop = true});
      voices_[static_cast<std::size_t>(v)].use = Use::Music;
    }
  }
}

void Audio::followCamera(const Scene& scene) {
  Camera* camera = camera_.get();
  // The search walks the hierarchy: a scene with no camera is searched again twice a second.
  if ((!camera || !camera->isActiveAndEnabled()) && now_ >= searchAgainAt_) {
    camera = Camera::main(scene);
    camera_ = camera;
    searchAgainAt_ = now_ + 0.5;
  }
  if (!camera) return;
  const Node& n = camera->node();
  device_->setListener({n.position(), n.forward(), n.up()});
}

}  // namespace gy
