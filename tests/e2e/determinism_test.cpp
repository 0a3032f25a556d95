// The same scene, store and input give the same frames: two headless runs of the factory floor
// under one scripted drag and drive agree on every node's pose at every frame.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/player/player.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

std::uint64_t mix(std::uint64_t h, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 0x100000001b3ull;
}

std::vector<std::uint64_t> run() {
  prefs::MemoryStore store(keyTable());
  auto scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  auto& input = scene->service<Input>();
  std::vector<std::uint64_t> hashes;
  for (int frame = 0; frame < 900; ++frame) {
    // Walk in a curve for five seconds, then drive the cart for the rest.
    if (frame == 10) input.pointerDown({540, 800});
    if (frame > 10 && frame < 300) input.pointerMove({540 + frame % 90, 800 + (frame * 7) % 120});
    if (frame == 300) {
      auto* hub = scene->findByName("player")->getComponent<player>();
      hub->cardrive = true;
      hub->car = scene->findByName("cart")->handle();
    }
    if (frame > 300 && frame < 880) input.pointerMove({540 - frame % 70, 900});
    if (frame == 880) input.pointerUp({540, 900});
    scene->runFrame(1.0f / 60.0f);
    std::uint64_t h = 0xcbf29ce484222325ull;
    scene->forEachNode([&](Node& n) {
      const glm::vec3 p = n.position();
      const glm::quat q = n.rotation();
      for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z})
        h = mix(h, v);
    });
    hashes.push_back(h);
  }
  return hashes;
}

TEST(Determinism, TwoHeadlessRunsOfTheFactoryAgreeFrameByFrame) {
  const auto a = run();
  const auto b = run();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(a[i], b[i]) << "frames differ from " << i;
  EXPECT_NE(a.front(), a.back()) << "the run moved something";
}

}  // namespace
}  // namespace gy
