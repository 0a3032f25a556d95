#include "game/feedback/cues.hpp"

#include "platform/audio/audio.hpp"
#include "platform/audio/vibration.hpp"
#include "platform/core/component.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

namespace {

bool atListener(Cue c) {
  return c == Cue::coin || c == Cue::purchase || c == Cue::shortage || c == Cue::paintdone ||
         c == Cue::tap;
}

void play(const Scene& scene, Cue c, const glm::vec3* where, float pitch) {
  Audio* audio = Audio::of(scene);
  if (!audio) return;
  const auto sound = audio->bank().find(cueName(c));
  if (!sound) return;
  if (where && !atListener(c))
    audio->playAt(*sound, *where, pitch);
  else
    audio->play(*sound, pitch);
}

}  // namespace

void cue(const Component& from, Cue c, float pitch) {
  const glm::vec3 where = from.node().position();
  play(from.scene(), c, &where, pitch);
}

void cue(const Scene& scene, Cue c, float pitch) {
  play(scene, c, nullptr, pitch);
}

void holdCue(const Component& from, Cue c, float pitch) {
  holdCue(from, from.node(), c, pitch);
}

void holdCue(const Component& from, const Node& at, Cue c, float pitch) {
  Audio* audio = Audio::of(from.scene());
  if (!audio) return;
  if (const auto sound = audio->bank().find(cueName(c)))
    audio->hold(&from, *sound, at.position(), pitch);
}

void vibrate(const Component& from, Cue c) {
  Vibration* vibration = from.scene().findService<Vibration>();
  const Audio* audio = Audio::of(from.scene());
  if (!vibration || !audio) return;
  if (const int ms = audio->bank().vibration(cueName(c)); ms > 0) vibration->vibrate(ms);
}

}  // namespace gy
