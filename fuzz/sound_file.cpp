// Arbitrary bytes as a sound file: it loads (every sound rendered within its limits) or it is
// refused with a SoundFileError; nothing else may come of it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/sound_bank.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const gy::audio::SoundBank bank = gy::audio::SoundBank::parse(text, "fuzz-sounds.json");
    for (const auto& s : bank.sounds())
      if (s.samples.empty()) __builtin_trap();
  } catch (const gy::audio::SoundFileError&) {
  }
  return 0;
}
