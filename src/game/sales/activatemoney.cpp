/*
 * Turns the flags go and go1 into routines that switch a list of bills on in order or off in
 * reverse, pausing after each one.
 */
#include "game/sales/activatemoney.hpp"

#include "platform/core/node.hpp"

namespace gy {

namespace {
constexpr float kBillEvery = 0.1f;
}

void activatemoney::describe(TypeBuilder<activatemoney>& t) {
  t.field("go", &activatemoney::go)
      .field("go1", &activatemoney::go1)
      .field("moneybills", &activatemoney::moneybills)
      .routine("moneycheck", &activatemoney::moneycheck)
      .routine("moneycheck1", &activatemoney::moneycheck1);
}

void activatemoney::update() {
  if (go) {
    startRoutine(moneycheck());
    // Cleared at once, so one request starts one routine instead of another every frame.
    go = false;
  }
  if (go1) {
    startRoutine(moneycheck1());
    go1 = false;
  }
}

Routine activatemoney::moneycheck() {
  for (std::size_t i = 0; i < moneybills.size(); ++i) {
    if (Node* bill = moneybills[i].get()) bill->setActive(true);
    co_await seconds(kBillEvery);
  }
}

Routine activatemoney::moneycheck1() {
  // The test compares before it decrements: 3 bills give 2, 1, 0, and an empty list gives no pass.
  for (std::size_t i = moneybills.size(); i-- > 0;) {
    if (Node* bill = moneybills[i].get()) bill->setActive(false);
    co_await seconds(kBillEvery);
  }
}

}  // namespace gy
