#include "game/sales/money.hpp"

#include "game/feedback/cues.hpp"
#include "game/state/economy.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

namespace gy {

namespace {
constexpr float kDelay = 0.8f;   // seconds between showing and flying
constexpr float kSpeed = 20.0f;  // units per second
const glm::vec3 kAbove{0.0f, 1.0f, 0.0f};
}  // namespace

void money::describe(TypeBuilder<money>& t) {
  t.field("go", &money::go)
      .field("main", &money::main)
      .field("fpos", &money::fpos)
      .op("goon", &money::goon);
}

void money::start() {
  fpos = node().localPosition();
}

void money::onEnable() {
  invoke(&money::goon, kDelay);
}

void money::update() {
  const Node* to = main.get();
  if (!go || !to) return;
  const glm::vec3 target = to->position() + kAbove;
  const glm::vec3 p = moveTowards(node().position(), target, kSpeed * scene().clock().deltaTime());
  node().setPosition(p);
  if (p != target) return;
  go = false;
  node().setActive(false);
  node().setLocalPosition(fpos);
  levelLoader.Loadmoney(storeOf(*this));
  levelLoader.money = saturatedInt(static_cast<long long>(levelLoader.money) + economy::kBillPays);
  levelLoader.Savemoney(storeOf(*this));
  // The bills of a stack arrive one after another: each a little higher than the one before.
  cue(*this, Cue::coin, 1.0f + 0.03f * static_cast<float>(node().siblingIndex() % 16));
}

}  // namespace gy
