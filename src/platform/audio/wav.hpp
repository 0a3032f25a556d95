#pragma once
// A sound as a WAV file (16-bit PCM, mono), for listening to the game's effects outside it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace gy::audio {

// The bytes of the file.
std::string wavBytes(std::span<const std::int16_t> samples, int rate);
// Writes the file; throws std::runtime_error naming it when it cannot be written.
void writeWav(const std::filesystem::path& file, std::span<const std::int16_t> samples, int rate);

}  // namespace gy::audio
