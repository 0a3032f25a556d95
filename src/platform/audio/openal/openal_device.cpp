#include "platform/audio/openal/openal_device.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <stdexcept>

namespace gy::audio {

namespace {

using RenderSamples = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

#ifndef __EMSCRIPTEN__
// ALC_SOFT_loopback, by its published values (the browser's OpenAL has no loopback).
constexpr ALCenum kFormatChannels = 0x1990;
constexpr ALCenum kFormatType = 0x1991;
constexpr ALCenum kMono = 0x1500;
constexpr ALCenum kShort = 0x1402;
using LoopbackOpen = ALCdevice* (*)(const ALCchar*);
#endif

}  // namespace

struct OpenAlDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  RenderSamples renderSamples = nullptr;  // loopback only
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles) : al_(std::move(handles)) {
  alcMakeContextCurrent(al_->context);
  // Positional sounds fade in a straight line from full gain to none (see device.hpp).
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  sources_.resize(kVoices);
  alGenSources(kVoices, sources_.data());
  if (alGetError() != AL_NO_ERROR) {
    sources_.clear();  // a device that gives no voices plays nothing
  }
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::open() {
  auto h = std::make_unique<Handles>();
  h->device = alcOpenDevice(nullptr);
  if (!h->device) return nullptr;
  h->context = alcCreateContext(h->device, nullptr);
  if (!h->context) {
    alcCloseDevice(h->device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(h)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::openLoopback(int rate) {
#ifdef __EMSCRIPTEN__
  (void)rate;
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto openDevice =
      reinterpret_cast<LoopbackOpen>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto renderSamples =
      reinterpret_cast<RenderSamples>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openDevice || !renderSamples) return nullptr;
  auto h = std::make_unique<Handles>();
  h->device = openDevice(nullptr);
  if (!h->device) return nullptr;
  const ALCint attributes[] = {kFormatChannels, kMono, kFormatType, kShort, ALC_FREQUENCY, rate, 0};
  h->context = alcCreateContext(h->device, attributes);
  if (!h->context) {
    alcCloseDevice(h->device);
    return nullptr;
  }
  h->renderSamples = renderSamples;
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(h)));
#endif
}

OpenAlDevice::~OpenAlDevice() {
  alcMakeContextCurrent(al_->context);
  if (!sources_.empty()) {
    for (ALuint s : sources_)
      alSourceStop(s);
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  }
  if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(al_->context);
  alcCloseDevice(al_->device);
}

int OpenAlDevice::upload(std::span<const std::int16_t> samples, int rate) {
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
               rate);
  if (alGetError() != AL_NO_ERROR) throw std::runtime_error("OpenAL refused a sound's buffer");
  buffers_.push_back(buffer);
  return static_cast<int>(buffers_.size()) - 1;
}

void OpenAlDevice::apply(unsigned source, const VoiceSettings& s) const {
  alSourcef(source, AL_GAIN, std::clamp(s.gain, 0.0f, 1.0f));
  alSourcef(source, AL_PITCH, std::clamp(s.pitch, 0.25f, 4.0f));
  if (s.positional) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, s.position.x, s.position.y, -s.position.z);
  } else {
    // At the listener: relative to it, at its place.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
}

void OpenAlDevice::play(int voice, int buffer, const VoiceSettings& settings) {
  if (voice < 0 || voice >= voiceCount()) return;
  const ALuint source = sources_[static_cast<std::size_t>(voice)];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_.at(static_cast<std::size_t>(buffer))));
  alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_REFERENCE_DISTANCE, kFullGainWithin);
  alSourcef(source, AL_MAX_DISTANCE, kSilentBeyond);
  apply(source, settings);
  alSourcePlay(source);
}

void OpenAlDevice::adjust(int voice, const VoiceSettings& settings) {
  if (voice < 0 || voice >= voiceCount()) return;
  apply(sources_[static_cast<std::size_t>(voice)], settings);
}

void OpenAlDevice::stop(int voice) {
  if (voice < 0 || voice >= voiceCount()) return;
  alSourceStop(sources_[static_cast<std::size_t>(voice)]);
}

bool OpenAlDevice::playing(int voice) const {
  if (voice < 0 || voice >= voiceCount()) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(sources_[static_cast<std::size_t>(voice)], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlDevice::setListener(const ListenerPose& pose) {
  // OpenAL's space is right-handed and the game's left-handed: every z flips.
  alListener3f(AL_POSITION, pose.position.x, pose.position.y, -pose.position.z);
  const ALfloat orientation[] = {pose.forward.x, pose.forward.y, -pose.forward.z,
                                 pose.up.x,      pose.up.y,      -pose.up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlDevice::render(std::span<std::int16_t> out) {
  if (!al_->renderSamples) throw std::logic_error("render() needs a loopback device");
  al_->renderSamples(al_->device, out.data(), static_cast<ALCsizei>(out.size()));
}

}  // namespace gy::audio
