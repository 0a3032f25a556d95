#include "platform/audio/wav.hpp"

#include <fstream>
#include <stdexcept>

namespace gy::audio {

namespace {
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));  // little-endian
}
}  // namespace

std::string wavBytes(std::span<const std::int16_t> samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(out, 16, 4);  // the format chunk's size
  put(out, 1, 2);   // PCM
  put(out, 1, 2);   // mono
  put(out, static_cast<std::uint32_t>(rate), 4);
  put(out, static_cast<std::uint32_t>(rate) * 2, 4);  // bytes a second
  put(out, 2, 2);                                     // bytes a frame
  put(out, 16, 2);                                    // bits a sample
  out += "data";
  put(out, dataBytes, 4);
  for (std::int16_t s : samples)
    put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

void writeWav(const std::filesystem::path& file, std::span<const std::int16_t> samples, int rate) {
  const std::string bytes = wavBytes(samples, rate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace gy::audio
