#include "game/player/settingspanel.hpp"

#include "game/feedback/cues.hpp"
#include "game/player/cameramovement.hpp"
#include "game/state/level_loader.hpp"
#include "game/state/settings_keys.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/vibration.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace gy {

namespace {
constexpr glm::vec3 kOnColor{0.3f, 0.5f, 0.85f};
constexpr glm::vec3 kOffColor{0.42f, 0.45f, 0.5f};
}  // namespace

void SettingsPanel::describe(TypeBuilder<SettingsPanel>& t) {
  t.field("panel", &SettingsPanel::panel)
      .field("soundLabel", &SettingsPanel::soundLabel)
      .field("musicLabel", &SettingsPanel::musicLabel)
      .field("vibrationLabel", &SettingsPanel::vibrationLabel)
      .op("open", &SettingsPanel::open)
      .op("close", &SettingsPanel::close)
      .op("sound", &SettingsPanel::sound)
      .op("music", &SettingsPanel::music)
      .op("vibration", &SettingsPanel::vibration);
}

void SettingsPanel::start() {
  if (Audio* audio = Audio::of(scene())) audio->setMusic(audio->bank().find(cueName(Cue::music)));
  apply();
}

void SettingsPanel::open() {
  if (Node* p = panel.get()) p->setActive(true);
  if (cameramovement* rig = cameramovement::onMainCamera(scene())) rig->inmotion = true;
}

void SettingsPanel::close() {
  if (Node* p = panel.get()) p->setActive(false);
  if (cameramovement* rig = cameramovement::onMainCamera(scene())) rig->inmotion = false;
}

namespace {
void flip(prefs::Store& store, Setting s) {
  setSetting(store, s, !settingOn(store, s));
}
}  // namespace

void SettingsPanel::sound() {
  flip(storeOf(*this), Setting::sound);
  apply();
}
void SettingsPanel::music() {
  flip(storeOf(*this), Setting::music);
  apply();
}
void SettingsPanel::vibration() {
  flip(storeOf(*this), Setting::vibration);
  apply();
}

void SettingsPanel::apply() {
  const prefs::Store& store = storeOf(*this);
  const bool soundOn = settingOn(store, Setting::sound);
  const bool musicOn = settingOn(store, Setting::music);
  const bool vibrationOn = settingOn(store, Setting::vibration);
  if (Audio* audio = Audio::of(scene())) {
    audio->setSoundOn(soundOn);
    audio->setMusicOn(musicOn);
  }
  if (Vibration* v = scene().findService<Vibration>()) v->setOn(vibrationOn);
  const struct {
    Text* label;
    const char* name;
    bool on;
  } rows[] = {{soundLabel.get(), "SOUND", soundOn},
              {musicLabel.get(), "MUSIC", musicOn},
              {vibrationLabel.get(), "VIBRATION", vibrationOn}};
  for (const auto& r : rows) {
    if (!r.label) continue;
    r.label->text = std::string(r.name) + (r.on ? ": ON" : ": OFF");
    // The row's button: blue while on, grey while off.
    if (Node* row = r.label->node().parent())
      if (Image* button = row->getComponent<Image>()) button->color = r.on ? kOnColor : kOffColor;
  }
}

}  // namespace gy
