#include "game/paint/painthint.hpp"

#include "game/paint/checkcounter.hpp"
#include "game/paint/spraymanager.hpp"
#include "platform/core/node.hpp"
#include "platform/paintkit/channel_counter.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void painthint::describe(TypeBuilder<painthint>& t) {
  t.field("line", &painthint::line).field("hint", &painthint::hint).field("ring", &painthint::ring);
}

void painthint::start() {
  setActive(hint, false);
}

void painthint::update() {
  const spraymanager* paint = line.get();
  const Node* car = paint && paint->rotateon ? paint->selected.get() : nullptr;
  const ChannelCounter* counter = car ? car->getComponentInChildren<ChannelCounter>() : nullptr;
  setActive(hint, car != nullptr);
  if (Image* r = ring.get(); r && car)
    r->setFillAmount(counter ? checkcounter::primerLeft(counter->red(), counter->total()) : 1.0f);
}

}  // namespace gy
