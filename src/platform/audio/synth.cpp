#include "platform/audio/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace gy::audio {

namespace {

constexpr std::array<std::string_view, 5> kWaveNames = {"sine", "square", "triangle", "saw",
                                                        "noise"};

// xorshift32: the same stream on every machine for the same seed.
struct Noise {
  std::uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

float oscillator(Wave wave, double phase, Noise& noise) {
  const double f = phase - std::floor(phase);  // 0..1 through the period
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * f));
    case Wave::Square:
      return f < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
      return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    case Wave::Saw:
      return static_cast<float>(2.0 * f - 1.0);
    case Wave::Noise:
      return noise.next();
  }
  return 0.0f;
}

// The envelope's level at time t of a sound `length` seconds long.
float envelope(const SoundParams& p, float t, float length) {
  if (p.loop && p.notes.empty()) return 1.0f;  // a loop is one steady tone; a tune keeps its notes
  float level = p.sustain;
  if (t < p.attack) {
    level = t / p.attack;
  } else if (t < p.attack + p.decay) {
    level = 1.0f - (1.0f - p.sustain) * (t - p.attack) / p.decay;
  }
  const float untilEnd = length - t;
  if (p.release > 0.0f && untilEnd < p.release) level *= std::max(0.0f, untilEnd / p.release);
  return level;
}

bool within(float value, float least, float most) {
  return std::isfinite(value) && value >= least && value <= most;
}

}  // namespace

std::optional<Wave> waveNamed(std::string_view name) {
  for (std::size_t i = 0; i < kWaveNames.size(); ++i)
    if (kWaveNames[i] == name) return static_cast<Wave>(i);
  return std::nullopt;
}

std::string_view waveName(Wave wave) {
  return kWaveNames[static_cast<std::size_t>(wave)];
}

float lengthOf(const SoundParams& p) {
  return p.notes.empty() ? p.duration : p.noteLength * static_cast<float>(p.notes.size());
}

std::string check(const SoundParams& p) {
  const float length = lengthOf(p);
  if (!within(p.frequency, 1.0f, kHighestFrequency)) return "frequency must be 1 to 10000 Hz";
  if (p.slideTo != 0.0f && !within(p.slideTo, 1.0f, kHighestFrequency))
    return "slideTo must be 0 or 1 to 10000 Hz";
  if (!within(p.duration, 0.001f, kLongestSound)) return "duration must be 0.001 to 10 seconds";
  if (!within(p.noteLength, 0.001f, kLongestSound)) return "noteLength must be 0.001 to 10 seconds";
  if (!within(length, 0.001f, kLongestSound)) return "the tune must last at most 10 seconds";
  for (float n : p.notes)
    if (!within(n, -48.0f, 48.0f)) return "a note must be -48 to 48 semitones";
  for (float t : {p.attack, p.decay, p.release})
    if (!within(t, 0.0f, kLongestSound)) return "attack, decay and release must be 0 to 10 seconds";
  if (!within(p.sustain, 0.0f, 1.0f)) return "sustain must be 0 to 1";
  if (!within(p.noise, 0.0f, 1.0f)) return "noise must be 0 to 1";
  if (!within(p.volume, 0.0f, 1.0f)) return "volume must be 0 to 1";
  if (!within(p.tremolo, 0.0f, 100.0f)) return "tremolo must be 0 to 100 Hz";
  return {};
}

std::vector<std::int16_t> render(const SoundParams& p, int rate) {
  const bool tune = !p.notes.empty();
  const float length = lengthOf(p);
  const float part = tune ? p.noteLength : length;  // the stretch one slide and envelope cover
  const auto count = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(length * rate)));
  std::vector<std::int16_t> out(count);
  Noise noise{p.seed == 0 ? 1u : p.seed};
  const float end = p.slideTo > 0.0f ? p.slideTo : p.frequency;
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const auto noteIndex =
        tune ? std::min(p.notes.size() - 1, static_cast<std::size_t>(t / part)) : 0;
    const float inPart = t - static_cast<float>(noteIndex) * part;
    const float base = tune ? p.frequency * std::exp2(p.notes[noteIndex] / 12.0f) : p.frequency;
    const float slide = tune ? base * end / p.frequency : end;
    const float frequency = base + (slide - base) * std::clamp(inPart / part, 0.0f, 1.0f);
    phase += static_cast<double>(frequency) / rate;
    float v = oscillator(p.wave, phase, noise);
    if (p.noise > 0.0f && p.wave != Wave::Noise) v = v * (1.0f - p.noise) + noise.next() * p.noise;
    if (p.tremolo > 0.0f)
      v *= 0.75f + 0.25f * std::sin(2.0f * std::numbers::pi_v<float> * p.tremolo * t);
    v *= envelope(p, inPart, part) * p.volume;
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

}  // namespace gy::audio
