#include "game/sales/moneyroll.hpp"

#include <algorithm>

#include "game/feedback/cues.hpp"
#include "platform/core/node.hpp"

namespace gy {

namespace {
constexpr int kBillsPerSale = 4;
constexpr float kBillEvery = 0.1f;
}  // namespace

void moneyroll::describe(TypeBuilder<moneyroll>& t) {
  t.field("moneyadded", &moneyroll::moneyadded)
      .field("count", &moneyroll::count)
      .field("counto", &moneyroll::counto)
      .field("goon", &moneyroll::goon)
      .field("soldcars", &moneyroll::soldcars)
      .field("getmoney", &moneyroll::getmoney)
      .op("addmoney", &moneyroll::addmoney)
      .routine("addonmoney", &moneyroll::addonmoney)
      .routine("UnloadMoney", &moneyroll::UnloadMoney);
}

void moneyroll::update() {
  if (count && !goon) {
    addmoney();
    count = false;
  }
  if (counto && !goon) {
    startRoutine(UnloadMoney());
    counto = false;
    goon = true;
  }
}

void moneyroll::addmoney() {
  const int bills = static_cast<int>(node().childCount());
  if (moneyadded >= bills) return;  // full: the sale counts, the stack stays
  goon = true;
  // With 10 bills and 8 counted, min(12, 10) gives 10, and the routine shows only bills 8 and 9.
  moneyadded = std::min(moneyadded + kBillsPerSale, bills);
  startRoutine(addonmoney());
}

Routine moneyroll::addonmoney() {
  for (int i = getmoney; i < moneyadded; ++i) {
    showBill(i, true);
    co_await seconds(kBillEvery);
  }
  getmoney = moneyadded;
  goon = false;
}

Routine moneyroll::UnloadMoney() {
  for (int i = moneyadded - 1; i >= 0; --i) {
    showBill(i, false);
    // Each bill a coin, higher and higher through the collection.
    cue(*this, Cue::coin, 1.0f + 0.03f * static_cast<float>(moneyadded - 1 - i));
    co_await seconds(kBillEvery);
  }
  moneyadded = 0;
  getmoney = 0;
  goon = false;
}

void moneyroll::showBill(int i, bool on) {
  if (Node* bill = node().child(static_cast<std::size_t>(i))) bill->setActive(on);
}

}  // namespace gy
