#pragma once
// The mechanic role of the player character. Walking into an item station (a zone tagged
// "wrench", "battery", "engine" or "nitro") drops what the hands hold, opens the station and,
// 0.3 s later, puts its item in the hands; touching a wrecked car that waits at its stop and has
// asked for the item in the hands repairs it and empties the hands. While `carry` is set the
// character walks with the carry animations.
//
// The role hears the character's trigger and contact events: it sits on the character's node or
// on a node with colliders of the character's body. Two pick-ups less than 0.3 s apart end with
// both items in the hands.

#include "platform/core/component.hpp"

namespace gy {

class Animator;

class mechanic : public Component {
  GY_COMPONENT(mechanic, Component)

 public:
  bool carry = false;                            // holds, or is about to hold, an item
  NodeRef wrench, battery, engine, nitro;        // the item models in the hands
  bool wrenchhand = false, batteryhand = false;  // that item is in the hands, ready
  bool enginehand = false, nitrohand = false;

  void onTriggerEnter(Collider& other) override;
  void onContactBegin(Collider& other) override;

  void activewrench();
  void activebattery();
  void activeengine();
  void activenitro();

 private:
  void setBool(const char* name, bool value) const;
  // The character's animation controller: the nearest one among this node's or an ancestor's
  // descendants.
  Animator* animator() const;
};

}  // namespace gy
