#pragma once
// The game's sounds as data: a file of named parameter sets (see synth.hpp), read once and
// rendered once, kept beside the scene file as "sounds.json":
//
//   {
//     "effects": {
//       "coin": {"wave": "square", "frequency": 1200, "slideTo": 1800, "duration": 0.12},
//       "engine": {"wave": "saw", "frequency": 70, "noise": 0.3, "loop": true, "duration": 0.5}
//     },
//     "vibrations": {"purchase": 60}
//   }
//
// An effect's name is 1 to 32 letters, digits, - or _. Every field of a set is optional (synth.hpp
// gives the defaults). "vibrations" names the vibration of a moment in milliseconds (1 to 1000).
// The sounds of a file last 120 s at most together. A field the game does not know, a value beyond
// its limits or a name given twice stops the load with the file, the set and the field.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.hpp"

namespace gy::audio {

class SoundFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Index of a sound in its bank.
using SoundId = std::uint16_t;

inline constexpr std::size_t kMaxSounds = 256;
// All the sounds of a file together, in seconds: what the game keeps rendered stays a few MB.
inline constexpr float kLongestBank = 120.0f;
inline constexpr std::uintmax_t kMaxSoundFileBytes = std::uintmax_t{1} << 20;
inline constexpr int kLongestVibration = 1000;  // milliseconds

class SoundBank {
 public:
  struct Sound {
    std::string name;
    SoundParams params;
    std::vector<std::int16_t> samples;  // rendered at kSampleRate
    float seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
  };
  struct Vibration {
    std::string name;
    int milliseconds;
  };

  SoundBank() = default;
  // Reads and renders the file; `sourceName` starts every message.
  static SoundBank parse(std::string_view text, std::string_view sourceName);
  static SoundBank load(const std::filesystem::path& file);

  std::optional<SoundId> find(std::string_view name) const;
  const Sound& sound(SoundId id) const { return sounds_.at(id); }
  const std::vector<Sound>& sounds() const { return sounds_; }
  // Milliseconds of the named vibration, or 0 when the file names none.
  int vibration(std::string_view name) const;

 private:
  std::vector<Sound> sounds_;
  std::vector<Vibration> vibrations_;
};

// The sound file that goes with a scene file: "sounds.json" in the same folder.
std::filesystem::path soundFileBeside(const std::filesystem::path& sceneFile);

}  // namespace gy::audio
