#pragma once
// A row of bills shown one after another (`go`) or hidden from the last (`go1`), 0.1 s apart.
// Scene events set the two requests.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace gy {

class activatemoney : public Component {
  GY_COMPONENT(activatemoney, Component)

 public:
  bool go = false;   // request: show the bills
  bool go1 = false;  // request: hide the bills
  std::vector<NodeRef> moneybills;

  Routine moneycheck();
  Routine moneycheck1();

  void update() override;
};

}  // namespace gy
