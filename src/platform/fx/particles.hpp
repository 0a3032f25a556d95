#pragma once
// A particle effect's playing state, for a renderer to draw: which effect, whether it plays and
// for how long it has. play() (re)starts it from the beginning; a non-looping effect stops by
// itself `duration` seconds later. Hiding the node stops it; with playOnAwake it plays again each
// time its node is shown.

#include <string>

#include "platform/core/component.hpp"

namespace gy {

class ParticleEffect : public Component {
  GY_COMPONENT(ParticleEffect, Component)

 public:
  std::string effect;  // the look, by name in the game's assets
  bool playOnAwake = true;
  bool looping = false;
  float duration = 1.0f;  // seconds

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Seconds since the last play(), counted by frame updates.
  float elapsed() const { return elapsed_; }
  // How many times play() has been called: a renderer starts a new burst when this changes.
  int playCount() const { return plays_; }

  void onEnable() override;
  void onDisable() override { stop(); }
  void update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0.0f;
  int plays_ = 0;
};

}  // namespace gy
