/*
 * Tracks whether an effect plays and for how long: play() resets the time and raises the count,
 * and frame updates add to it until a non-looping effect reaches its duration.
 */
#include "platform/fx/particles.hpp"

#include "platform/core/scene.hpp"

namespace gy {

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
  t.field("effect", &ParticleEffect::effect)
      .field("playOnAwake", &ParticleEffect::playOnAwake)
      .field("looping", &ParticleEffect::looping)
      .field("duration", &ParticleEffect::duration)
      .op("play", &ParticleEffect::play)
      .op("stop", &ParticleEffect::stop);
}

void ParticleEffect::play() {
  playing_ = true;
  elapsed_ = 0.0f;
  ++plays_;
}

void ParticleEffect::stop() {
  playing_ = false;
}

void ParticleEffect::onEnable() {
  if (playOnAwake) play();
}

void ParticleEffect::update() {
  if (!playing_) return;
  elapsed_ += scene().clock().deltaTime();
  // With a duration of 1 and frames of 0.4 s, it stops in the third.
  if (!looping && elapsed_ >= duration) playing_ = false;
}

}  // namespace gy
