#pragma once
// Sounds made from a few numbers rather than shipped as files: an oscillator (or noise) whose
// pitch slides from `frequency` to `slideTo` over the sound, shaped by an attack-decay-sustain-
// release envelope. A list of `notes` (semitones above `frequency`) turns the same voice into a
// short tune, one note every `noteLength` seconds. Rendering is deterministic: the noise comes
// from a generator seeded by `seed`, so one set of numbers always gives the same samples.
//
//   SoundParams coin;
//   coin.wave = Wave::Square, coin.frequency = 1200, coin.slideTo = 1800, coin.duration = 0.12f;
//   std::vector<std::int16_t> pcm = render(coin, kSampleRate);

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gy::audio {

// Mono, 16-bit; what every buffer of the game is rendered at.
inline constexpr int kSampleRate = 22050;

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw, Noise };
std::optional<Wave> waveNamed(std::string_view name);
std::string_view waveName(Wave wave);

struct SoundParams {
  Wave wave = Wave::Sine;
  float frequency = 440.0f;  // Hz at the start (of each note, for a tune)
  float slideTo = 0.0f;      // Hz at the end of the sound or note; 0: no slide
  float duration = 0.2f;     // seconds, the whole sound (a tune: notes x noteLength)
  // Envelope, in seconds, and the sustain level (0 to 1) between decay and release.
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  float noise = 0.0f;      // 0 to 1: how much white noise is mixed into the oscillator
  float tremolo = 0.0f;    // Hz of a volume wobble (an engine's throb); 0: none
  float volume = 0.5f;     // 0 to 1, of full scale
  bool loop = false;       // played over and over until let go (a loop of one tone has no envelope)
  std::uint32_t seed = 1;  // of the noise
  std::vector<float> notes;  // a tune: semitones above `frequency`, one per noteLength
  float noteLength = 0.25f;
};

// The limits a parameter set must keep, so that no data file can ask for minutes of samples or
// frequencies beyond hearing. check() returns what is wrong, in words, or an empty string.
inline constexpr float kLongestSound = 10.0f;  // seconds
inline constexpr float kHighestFrequency = 10000.0f;
std::string check(const SoundParams& params);
// Seconds the sound lasts: its duration, or a tune's notes times its note length.
float lengthOf(const SoundParams& params);

// The samples of the sound at `rate` Hz: duration x rate of them (at least one).
std::vector<std::int16_t> render(const SoundParams& params, int rate = kSampleRate);

}  // namespace gy::audio
