#pragma once
// A sell point's money pile, for now as the player hub sees it: how many sold cars it holds, and
// the flag by which the hub tells it to empty itself when the money is collected. The bills and
// the emptying come with the sales.

#include "platform/core/component.hpp"

namespace gy {

class moneyroll : public Component {
  GY_COMPONENT(moneyroll, Component)

 public:
  int soldcars = 0;
  bool count = false;
  bool counto = false;  // set by the hub at collection: the pile empties itself
};

}  // namespace gy
