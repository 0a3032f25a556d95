// The settings behind the gear on the factory's hud, and the game heard and felt headless: the
// gear opens the panel and stops the joystick while the factory works on; a row switches its
// setting, saves it under its own key and applies it at once; a save's settings apply at start;
// the autopilot's game plays every kind of cue on the null device and buzzes a phone.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot/autopilot.hpp"
#include "app/world.hpp"
#include "game/player/cameramovement.hpp"
#include "game/production/generators.hpp"
#include "game/state/keys.hpp"
#include "game/state/settings_keys.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/vibration.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/ui.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A phone's vibration motor that keeps what it was asked for.
class HeldVibration final : public Vibration {
 public:
  std::vector<int> buzzes;

 protected:
  void buzz(int milliseconds) override { buzzes.push_back(milliseconds); }
};

struct Factory {
  prefs::MemoryStore store{keyTable()};
  audio::NullAudioDevice* heard = nullptr;
  std::unique_ptr<Scene> scene;
  HeldVibration* vibration = nullptr;

  explicit Factory(std::initializer_list<std::pair<Setting, bool>> saved = {}) {
    for (auto [s, on] : saved)
      setSetting(store, s, on);
    auto device = std::make_unique<audio::NullAudioDevice>(/*record=*/true);
    heard = device.get();
    scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize, std::move(device));
    vibration = &scene->addService<Vibration, HeldVibration>();  // before the first frame starts
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      scene->runFrame(kFrame);
  }
  // A tap on the node's button, where the overlay draws it.
  void tap(const char* path) {
    const Node* n = scene->findPath(path);
    ASSERT_TRUE(n) << path;
    const glm::vec2 at(n->position());
    scene->service<Input>().pointerDown(at);
    frames(1);
    scene->service<Input>().pointerUp(at);
    frames(1);
  }
  std::string label(const char* row) const {
    return scene->findPath(std::string("player/hud/settingspanel/") + row + "/label")
        ->getComponent<Text>()
        ->text;
  }
  bool joystickStopped() const { return cameramovement::onMainCamera(*scene)->inmotion; }
  Audio& audio() const { return *Audio::of(*scene); }
};

TEST(SettingsPanel, TheGearOpensItTheJoystickStopsAndTheFactoryWorksOn) {
  Factory f;
  const Node* panel = f.scene->findPath("player/hud/settingspanel");
  ASSERT_FALSE(panel->activeInHierarchy());
  f.tap("player/hud/gear");
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_TRUE(f.joystickStopped());
  const auto* tires =
      f.scene->findPath("factory/stations/tirestation")->getComponent<tiregenerator>();
  const int before = tires->generatedsofar;
  f.frames(5 * 60);
  EXPECT_GT(tires->generatedsofar, before) << "the open panel pauses nothing";
  f.tap("player/hud/settingspanel/close");
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_FALSE(f.joystickStopped());
}

TEST(SettingsPanel, ARowSwitchesItsSettingSavesItAndAppliesItAtOnce) {
  Factory f;
  f.tap("player/hud/gear");
  EXPECT_EQ(f.label("sound"), "SOUND: ON");
  EXPECT_FALSE(f.store.hasKey(keyId(Setting::sound))) << "a new game holds no setting";
  const struct {
    const char* row;
    Setting setting;
    std::function<bool(const Factory&)> applied;
    const char* offLabel;
  } rows[] = {
      {"sound", Setting::sound, [](const Factory& g) { return g.audio().soundOn(); }, "SOUND: OFF"},
      {"music", Setting::music, [](const Factory& g) { return g.audio().musicOn(); }, "MUSIC: OFF"},
      {"vibration", Setting::vibration, [](const Factory& g) { return g.vibration->on(); },
       "VIBRATION: OFF"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const std::string path = std::string("player/hud/settingspanel/") + r.row;
    ASSERT_TRUE(r.applied(f));
    f.tap(path.c_str());
    EXPECT_EQ(f.store.readInt(keyId(r.setting)), 0);
    EXPECT_FALSE(r.applied(f));
    EXPECT_EQ(f.label(r.row), r.offLabel);
    f.tap(path.c_str());
    EXPECT_EQ(f.store.readInt(keyId(r.setting)), 1);
    EXPECT_TRUE(r.applied(f));
  }
  EXPECT_FALSE(f.store.hasKey(keyId(Key::money))) << "the game's own keys are left alone";
  EXPECT_TRUE(f.scene->findPath("player/hud/settingspanel")->activeInHierarchy());
}

TEST(SettingsPanel, ASavesSettingsApplyAtStart) {
  Factory f({{Setting::sound, false}, {Setting::music, false}, {Setting::vibration, false}});
  EXPECT_FALSE(f.audio().soundOn());
  EXPECT_FALSE(f.audio().musicOn());
  EXPECT_FALSE(f.vibration->on());
  f.frames(60);
  EXPECT_EQ(f.audio().playingVoices(), 0);
  EXPECT_TRUE(f.heard->started().empty());

  Factory fresh;
  EXPECT_TRUE(fresh.audio().soundOn());
  EXPECT_TRUE(fresh.audio().musicOn());
  EXPECT_TRUE(fresh.vibration->on());
}

TEST(Feedback, TheAutopilotsGameIsHeardAndFeltOnTheNullDevice) {
  Factory f;
  Autopilot bot(1);
  for (int i = 0; i < 3 * 60 * 60; ++i) {
    bot.beforeFrame(*f.scene);
    f.scene->runFrame(kFrame);
  }
  std::set<std::string> played;
  for (const auto& s : f.heard->started())
    played.insert(f.audio().bank().sound(static_cast<audio::SoundId>(s.buffer)).name);
  for (const char* cue :
       {"pickup", "drop", "engine", "conveyor", "coin", "customer", "purchase", "tap", "music"})
    EXPECT_TRUE(played.count(cue)) << cue;
  const std::set<int> buzzes(f.vibration->buzzes.begin(), f.vibration->buzzes.end());
  const audio::SoundBank& bank = f.audio().bank();
  for (const char* moment : {"pickup", "collect", "purchase"})
    EXPECT_TRUE(buzzes.count(bank.vibration(moment))) << moment;
}

}  // namespace
}  // namespace gy
