#pragma once
// A parking spot or a sell point. A parking spot records that a car stands on it or that a
// salesman has picked it. A sell point holds its queue of customers (the `customers` node's
// children, front first) and the car being sold; its own first child is where the buyer meets
// the car. triggercustomers() sends the front customer to the car and the rest one step forward.
//
// A sale needs a customer: with the queue empty (every buyer still in a car), nothing starts and
// the car keeps waiting in the zone until a buyer is back.

#include "platform/core/component.hpp"

namespace gy {

class customer;

class parkingspot : public Component {
  GY_COMPONENT(parkingspot, Component)

 public:
  bool spot = false;     // parking spot: a car stands here
  bool picked = false;   // parking spot: a salesman walks to it
  bool selling = false;  // sell point: a customer is on the way to a car
  NodeRef customers;     // sell point: the queue node
  NodeRef car;           // sell point: the car being sold
  // Parking spot: the car that last stood here, until it has driven clear of the spot. `spot`
  // clears the moment the car is taken, while the car still stands on the spot: the next car off
  // the line would be set down on top of it, wedging the car just taken between its neighbours.
  NodeRef leaving;

  // Parking spot: no car stands on it, so the next car off the line can be set down here.
  bool freeToPark();

  // Starts a sale at this sell point (does nothing without a customer in the queue).
  void triggercustomers();
  // The customer at the front of the queue, or null.
  customer* frontCustomer() const;
};

}  // namespace gy
