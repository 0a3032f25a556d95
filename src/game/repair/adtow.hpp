#pragma once
// The hired tow: a car-hauling truck that drives its route through the factory and lifts every
// finished car it touches onto its stack, but never a car that moves: the one the player drives,
// one riding the line to the parking or one on its way to a sell point with a salesman. A lifted
// car leaves its parking spot, stops its exhaust, goes kinematic with its body capsule off and
// hangs crosswise (at a yaw of 76 to 105 degrees) under `parent`, in the next car-body slot of the
// truck's towcar. While `sell` is set the stacked cars drive to the hand-over point `po` one by one
// and disappear there; the holder sinks 0.85 per car sold, and once all are gone it is back at its
// origin, the slots are free and the sold cars are recycled; `sell` with no unsold car on the stack
// just clears itself. The bill stacks and the hiring sign follow flags set from outside (the
// truck's animation or the scene): `moneyon` shows the bills of `money` but its last one, one per
// frame; `moneycarry` swaps `money` for `money1`; `moneyoff` hides the bills of `money1` from the
// last, one per frame; `hire` keeps the sign hidden. The tow itself pays nothing and saves nothing.
//
// Setting up the truck's node: a towcar (for its `carbody` anchor, `carbodyheight` step and its
// counters `heightc` and `carbodyadded`; no carry flag is set for the stacked cars, so the route
// must keep away from rollers and generators), this component, a solid collider and a DYNAMIC
// rigid body with a heavy mass and its position and rotation frozen (constraints 122), whose
// node the route moves. Parked cars are kinematic and two kinematic bodies never touch, so a
// kinematic truck would drive through them. Frozen, the truck stands where the route puts it:
// a car riding in or the player's truck cannot shove it off its way, and a body that never gives
// way (a parked truck, a car waiting for its salesman) cannot hold it back for good. Wherever the
// route waits, the truck must touch no parking spot: a car parking beside it is lifted, which
// frees the spot for the next car, and so on for as long as it waits. `parent` is a child of the
// truck's node at its origin, in the frame of the anchor. Leave the truck untagged: a car touched
// by a body tagged "tow" shows that truck's parking hint, meant for the player's truck.

#include "platform/core/component.hpp"

namespace gy {

class wholecar;

class adtow : public Component {
  GY_COMPONENT(adtow, Component)

 public:
  NodeRef parent;           // holds the stacked cars, in stacking order
  bool sell = false;        // drive the stacked cars to `po`, one by one
  bool moneyon = false;     // show the bills of `money`
  bool moneycarry = false;  // swap `money` for `money1`
  bool moneyoff = false;    // hide the bills of `money1`
  int i = 0;                // the child of `parent` being sold
  NodeRef po;               // the hand-over point
  NodeRef money, money1;    // two bill stacks: their children are the bills
  NodeRef hiresign;
  bool hire = false;  // hired: the sign stays hidden

  void start() override;
  void update() override;
  void onContactBegin(Collider& other) override;

  // Shows the bills of `money` from the first, one per frame, all but the last.
  Routine moneycheck1();
  // Hides the bills of `money1` from the last to the first, one per frame.
  Routine moneycheck();
  // Hides the stacked cars from the last to the first, one every 0.1 s.
  Routine carcheck();

 private:
  void lift(wholecar& car);
  void sellNext();
  void endSale();
  static bool drivenByPlayer(const wholecar& car);
};

}  // namespace gy
