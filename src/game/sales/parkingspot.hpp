#pragma once
// A parking spot or a sell point, for now as the finished car sees it: whether a car stands on the
// spot or a salesman has picked it, and, at a sell point, whether a sale is under way and which
// car is sold. The queue of customers comes with the sales; until then triggercustomers() only
// marks the sale as begun and counts it.

#include "platform/core/component.hpp"

namespace gy {

class parkingspot : public Component {
  GY_COMPONENT(parkingspot, Component)

 public:
  bool spot = false;     // parking spot: a car stands here
  bool picked = false;   // parking spot: a salesman walks to it
  bool selling = false;  // sell point: a customer is on the way to a car
  NodeRef customers;     // sell point: the queue node
  NodeRef car;           // sell point: the car being sold
  int salesbegun = 0;    // stand-in: sales started at this sell point

  // Starts a sale at this sell point.
  void triggercustomers() {
    selling = true;
    ++salesbegun;
  }
};

}  // namespace gy
