// The coins of a collection, heard through OpenAL Soft's loopback device: a sale shows the bills
// in silence, the collection puts a coin into the mix in each frame a bill goes, each a little
// higher, and with sound off the mix stays silent.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/state/keys.hpp"
#include "game/state/settings_keys.hpp"
#include "platform/audio/openal/openal_device.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

constexpr int kRate = 48000;
constexpr int kPerFrame = kRate / 60;

struct Till {
  prefs::MemoryStore store{keyTable()};
  audio::OpenAlDevice* mix = nullptr;
  std::unique_ptr<Scene> scene;
  moneyroll* pile = nullptr;

  explicit Till(bool soundOn = true) {
    setSetting(store, Setting::sound, soundOn);
    auto device = audio::OpenAlDevice::openLoopback(kRate);
    mix = device.get();
    if (!mix) return;
    scene = loadWorld(std::string(GEARYARD_SOURCE_DIR) + "/tests/game/feedback/data/coins.json",
                      store, Screen::kDefaultSize, std::move(device));
    pile = scene->findByName("pile")->getComponent<moneyroll>();
  }
  int billsShown() const {
    int n = 0;
    for (std::size_t i = 0; i < pile->node().childCount(); ++i)
      n += pile->node().child(i)->activeSelf() ? 1 : 0;
    return n;
  }
  // One frame, and the loudness of the mix over it.
  double frame() {
    scene->runFrame(1.0f / 60.0f);
    std::vector<std::int16_t> out(kPerFrame);
    mix->render(out);
    double sum = 0.0;
    for (std::int16_t v : out)
      sum += double(v) * v;
    return std::sqrt(sum / kPerFrame);
  }
};

struct Heard {
  int billsGone = 0;
  int loudFramesWithABillGone = 0;
  double loudestBeforeCollection = 0.0;
  double loudestAfter = 0.0;
};

Heard saleThenCollection(Till& t) {
  Heard h;
  for (int sale = 0; sale < 2; ++sale) {  // two sales, as the buyers make them: eight bills
    t.pile->count = true;
    ++t.pile->soldcars;
    for (int f = 0; f < 40; ++f)
      h.loudestBeforeCollection = std::max(h.loudestBeforeCollection, t.frame());
  }
  EXPECT_EQ(t.billsShown(), 8);
  t.pile->counto = true;  // the hub collects
  for (int f = 0; f < 90; ++f) {
    const int before = t.billsShown();
    const double loudness = t.frame();
    if (t.billsShown() < before) {
      ++h.billsGone;
      if (loudness > 3000.0) ++h.loudFramesWithABillGone;
    }
  }
  for (int f = 0; f < 20; ++f)
    h.loudestAfter = std::max(h.loudestAfter, t.frame());
  return h;
}

TEST(Coins, ACollectionPutsACoinIntoTheMixAtEachBill) {
  Till t;
  ASSERT_TRUE(t.mix) << "OpenAL Soft's loopback device is missing";
  const Heard h = saleThenCollection(t);
  EXPECT_LT(h.loudestBeforeCollection, 1.0) << "a sale shows its bills in silence";
  EXPECT_EQ(h.billsGone, 8);
  EXPECT_EQ(h.loudFramesWithABillGone, 8);
  EXPECT_LT(h.loudestAfter, 1.0) << "the last coin rings out";
}

TEST(Coins, NothingIsHeardWithSoundOff) {
  Till t(/*soundOn=*/false);
  ASSERT_TRUE(t.mix);
  const Heard h = saleThenCollection(t);
  EXPECT_EQ(h.billsGone, 8);
  EXPECT_EQ(h.loudFramesWithABillGone, 0);
  EXPECT_LT(std::max(h.loudestBeforeCollection, h.loudestAfter), 1.0);
}

TEST(Coins, EachBillOfACollectionRingsHigherThanTheOneBefore) {
  prefs::MemoryStore store{keyTable()};
  auto device = std::make_unique<audio::NullAudioDevice>(/*record=*/true);
  const audio::NullAudioDevice& heard = *device;
  auto scene = loadWorld(std::string(GEARYARD_SOURCE_DIR) + "/tests/game/feedback/data/coins.json",
                         store, Screen::kDefaultSize, std::move(device));
  auto* pile = scene->findByName("pile")->getComponent<moneyroll>();
  for (int sale = 0; sale < 2; ++sale) {
    pile->count = true;
    ++pile->soldcars;
    for (int f = 0; f < 40; ++f)
      scene->runFrame(1.0f / 60.0f);
  }
  pile->counto = true;
  for (int f = 0; f < 90; ++f)
    scene->runFrame(1.0f / 60.0f);
  ASSERT_EQ(heard.started().size(), 8u);
  for (std::size_t i = 1; i < heard.started().size(); ++i)
    EXPECT_GT(heard.started()[i].settings.pitch, heard.started()[i - 1].settings.pitch);
}

}  // namespace
}  // namespace gy
