#include "game/sales/risinggain.hpp"

#include <algorithm>
#include <string>

#include "game/sales/moneyroll.hpp"
#include "game/state/economy.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void risinggain::describe(TypeBuilder<risinggain>& t) {
  t.field("pile", &risinggain::pile)
      .field("cheer", &risinggain::cheer)
      .field("amount", &risinggain::amount)
      .field("label", &risinggain::label)
      .field("rise", &risinggain::rise)
      .field("seconds", &risinggain::seconds);
}

void risinggain::start() {
  if (const moneyroll* p = pile.get()) lastSold_ = p->soldcars;
  if (const ParticleEffect* c = cheer.get()) lastCheers_ = c->playCount();
  if (Text* t = label.get()) {
    home_ = t->node().localPosition();
    t->node().setActive(false);
  }
}

void risinggain::show(long long amount) {
  Text* t = label.get();
  if (!t) return;
  t->text = "+" + std::to_string(amount);
  t->node().setLocalPosition(home_);
  t->node().setActive(true);
  t->alpha = 1.0f;
  age_ = 0.0f;
}

void risinggain::update() {
  if (const moneyroll* p = pile.get()) {
    if (lastSold_ > 0 && p->soldcars == 0) {
      for (const economy::MaterialBonus& b : economy::kMaterialBonus)
        levelLoader.load(b.key, storeOf(*this));
      show(economy::pileCollection(lastSold_, levelLoader));
    }
    lastSold_ = p->soldcars;
  }
  if (const ParticleEffect* c = cheer.get()) {
    if (c->playCount() > lastCheers_) show(amount);
    lastCheers_ = c->playCount();
  }
  Text* t = label.get();
  if (!t || age_ < 0.0f) return;
  age_ += scene().clock().deltaTime();
  const float f = std::clamp(age_ / std::max(seconds, 1e-3f), 0.0f, 1.0f);
  // The rise is given in world units; the label's node sits under its canvas's scale.
  const Node* parent = t->node().parent();
  const float perUnit = parent ? std::max(parent->lossyScale().y, 1e-6f) : 1.0f;
  t->node().setLocalPosition(home_ + glm::vec3(0.0f, rise * f / perUnit, 0.0f));
  t->alpha = f < 0.7f ? 1.0f : (1.0f - f) / 0.3f;
  if (f >= 1.0f) {
    t->node().setActive(false);
    age_ = -1.0f;
  }
}

}  // namespace gy
