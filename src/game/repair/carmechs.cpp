#include "game/repair/carmechs.hpp"

#include <cstddef>

#include "game/repair/wreckedcar.hpp"
#include "platform/core/node.hpp"

namespace gy {

void carmechs::describe(TypeBuilder<carmechs>& t) {
  t.field("space1", &carmechs::space1)
      .field("space2", &carmechs::space2)
      .field("space3", &carmechs::space3)
      .field("space4", &carmechs::space4)
      .field("spaces", &carmechs::spaces)
      .field("cars", &carmechs::cars)
      .field("money", &carmechs::money)
      .routine("docar", &carmechs::docar);
}

namespace {

constexpr float kTurn = 3.0f;  // seconds between two dispatch turns
constexpr std::size_t kBillsPerBay = 4;

// Bay b + 1: its flag and the car's operation that drives into it.
struct Bay {
  bool carmechs::*taken;
  void (wreckedcar::*send)();
};
constexpr Bay kBays[] = {
    {&carmechs::space1, &wreckedcar::gopath},
    {&carmechs::space2, &wreckedcar::gopath1},
    {&carmechs::space3, &wreckedcar::gopath2},
    {&carmechs::space4, &wreckedcar::gopath3},
};

}  // namespace

void carmechs::start() {
  startRoutine(docar());
}

Routine carmechs::docar() {
  for (;;) {
    for (std::size_t k = 0; k < cars.size(); ++k) {
      dispatch(k);
      co_await seconds(kTurn);
    }
    // An empty pool still waits its turn, or the cycle would never yield.
    if (cars.empty()) co_await seconds(kTurn);
  }
}

void carmechs::dispatch(std::size_t k) {
  const Bay* free = nullptr;
  for (std::size_t b = 0; b < std::size(kBays) && !free; ++b)
    if (!(this->*kBays[b].taken) && b < spaces.size() && spaces[b] && spaces[b]->activeSelf())
      free = &kBays[b];
  if (!free) return;

  Node* car = k < cars.size() ? cars[k].get() : nullptr;
  if (!car || car->activeSelf()) return;  // still on a trip: the turn is lost
  wreckedcar* wreck = car->getComponent<wreckedcar>();
  if (!wreck) return;
  this->*free->taken = true;
  car->setActive(true);
  (wreck->*free->send)();
}

void carmechs::release(int bay) {
  if (bay < 1 || bay > static_cast<int>(std::size(kBays))) return;
  const auto b = static_cast<std::size_t>(bay - 1);
  this->*kBays[b].taken = false;
  for (std::size_t m = b * kBillsPerBay; m < (b + 1) * kBillsPerBay && m < money.size(); ++m)
    setActive(money[m], true);
}

}  // namespace gy
