#pragma once
// "+N" rising where money came from, fading as the counter rolls: over a money pile when it is
// collected (a pile that held sold cars and is emptied was collected, for what the hub pays for
// it: the cars and the material bonus), or over a mended car when it cheers (for `amount`, what
// its bay's bills pay).

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;
class moneyroll;
class ParticleEffect;

class risinggain : public Component {
  GY_COMPONENT(risinggain, Component)

 public:
  Ref<gy::moneyroll> pile;    // a pile to watch, or
  Ref<ParticleEffect> cheer;  // an effect whose every play shows `amount`
  int amount = 0;
  Ref<Text> label;       // on a world canvas over the pile; hidden between collections
  float rise = 3.0f;     // world units it climbs
  float seconds = 1.6f;  // how long it shows

  void start() override;
  void update() override;

  // Shows "+amount" from the start of its rise.
  void show(long long amount);

 private:
  LevelLoader levelLoader;
  int lastSold_ = 0;
  int lastCheers_ = 0;
  float age_ = -1.0f;  // seconds since it showed; negative while hidden
  glm::vec3 home_{0.0f};
};

}  // namespace gy
