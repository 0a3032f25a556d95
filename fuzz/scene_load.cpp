// Arbitrary bytes as a scene file: the loader refuses them with a SceneFileError or loads them,
// and what loads runs a second of frames. Nothing may crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"
#include "platform/scenefile/scenefile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gy::prefs::MemoryStore store(gy::keyTable());
  try {
    auto scene = gy::loadWorldText(text, "fuzz.json", store, gy::Screen::kDefaultSize);
    for (int i = 0; i < 60; ++i)
      scene->runFrame(1.0f / 60.0f);
  } catch (const gy::SceneFileError&) {
    // Refused, with a message: what a bad file should get.
  }
  return 0;
}
