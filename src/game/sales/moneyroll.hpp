#pragma once
// A sell point's money pile. Its bills are the children of its node, shown from the first: each
// sale there grows the stack by four bills, one every 0.1 s, and a collection by the player hub
// hides them again from the top. Sales that arrive while the pile is busy wait in one flag and
// add one group of four together; every car still counts in `soldcars`, which the hub pays out.
// A full pile grows no more. A pile whose bills are not a multiple of four stops at its last one.

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace gy {

class moneyroll : public Component {
  GY_COMPONENT(moneyroll, Component)

 public:
  int moneyadded = 0;   // bills the pile should show
  bool count = false;   // a sale waits to be added (set by the buyer)
  bool counto = false;  // a collection waits to empty the pile (set by the hub)
  bool goon = false;    // one of the two routines runs
  int soldcars = 0;     // cars sold here since the last collection
  int getmoney = 0;     // bills already shown

  void addmoney();
  Routine addonmoney();
  Routine UnloadMoney();

  void update() override;

 private:
  void showBill(int i, bool on);
};

}  // namespace gy
