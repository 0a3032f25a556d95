#pragma once
// The settings behind the gear on the hud: sound, music and vibration, each on or off. It sits on
// the gear button (always shown) and opens its panel; a tap on a row switches that setting, saves
// it and applies it at once. The game plays on meanwhile: the open panel only stops the joystick,
// as the upgrade panels do. At start it applies what the save holds (all on in a new game).

#include "platform/core/component.hpp"

namespace gy {

class Text;

class SettingsPanel : public Component {
  GY_COMPONENT(SettingsPanel, Component)

 public:
  NodeRef panel;
  Ref<Text> soundLabel;
  Ref<Text> musicLabel;
  Ref<Text> vibrationLabel;

  void start() override;

  void open();
  void close();
  void sound();
  void music();
  void vibration();

  // Tells the audio and vibration facilities what the save holds, and the rows what they show.
  void apply();
};

}  // namespace gy
