#pragma once
// Unloading a carrier's stack at a feeder roller, the same for the tow truck and the hired
// workers. A carrier that enters the zone of a roller while it carries parts of that kind starts
// the kind's routine, which moves the stack onto the roller, top part first, one every 0.1 s:
// each part becomes a child of the roller at the roller's anchor plus its `height` times its
// `numheight`, turned as the kind asks (tires keep their turn). The roller's `rollon` is clear
// during the transfer and set again after the last part.
//
// A carrier type holds the carrier record (towcar.hpp): its slot of each kind, named in the
// kind's row (part_kind.hpp) with the routine DoChassis, dotire, doengine or docarbody (each
// returning unload(*this, part, own)), `heightc`, `one`, and `unloaded(kind)`, what else it
// clears once its stack is off.
//
// The counter and the roller are read afresh at every part: a generator may still be adding
// parts, and a zone of the same kind entered meanwhile takes the rest of the stack. The stack's
// top is the carrier node's last child, never one of the carrier's own children (anchors, zone,
// figure): a counter above the stack stops the unloading there, with a line in the log.

#include <string>
#include <vector>

#include "game/production/part_kind.hpp"
#include "platform/core/component.hpp"
#include "platform/core/node.hpp"

namespace gy::unloading {

inline constexpr float kStepTime = 0.1f;  // seconds between two parts leaving a carrier

// The carrier's own children, taken before it carries anything: they are never unloaded.
std::vector<NodeRef> ownChildren(const Node& carrier);
// The top of the carrier's stack: its node's last child unless that is one of its own.
Node* topItem(const Node& carrier, const std::vector<NodeRef>& own);

// Writes "<class> <node path> <what>" to the scene's log.
void warn(const Component& carrier, const std::string& what);

// The carrier has entered the zone of a roller of `kind`: it now unloads there, and when it
// carries parts of the kind and no unloading runs yet, the kind's routine starts.
template <class Carrier>
void arrive(Carrier& carrier, const PartKind& kind, Node& zone) {
  const CarrierSlot<Carrier>& slot = slotOf<Carrier>(kind);
  carrier.*slot.roller = zone.handle();  // also while a routine runs: it then unloads here
  if (carrier.*slot.counter < 1 || carrier.one) return;
  if (!kind.stock(zone)) {
    warn(carrier, "entered " + zone.path() + ", tagged " + kind.roller + " but with no " +
                      kind.roller + " at or above it; nothing unloaded");
    return;
  }
  carrier.one = true;
  carrier.startRoutine((carrier.*slot.unload)());
}

// What the unloading routine works on: the carrier and its fields for one kind, and what the
// carrier clears once its stack is off.
struct Stack {
  Component* carrier;
  int* counter;
  NodeRef* zone;
  int* heightc;
  bool* one;
  void (*unloaded)(Component& carrier, const PartKind& kind);
};

// The routine itself, one function for every carrier type (a coroutine that is no template, so
// that each build of it exists once).
Routine unloadStack(Stack stack, const PartKind& kind, const std::vector<NodeRef>& own);

// The routine behind DoChassis, dotire, doengine and docarbody.
template <class Carrier>
Routine unload(Carrier& carrier, Part part, const std::vector<NodeRef>& own) {
  const PartKind& kind = partKind(part);
  const CarrierSlot<Carrier>& slot = slotOf<Carrier>(kind);
  return unloadStack(
      {&carrier, &(carrier.*slot.counter), &(carrier.*slot.roller), &carrier.heightc, &carrier.one,
       [](Component& c, const PartKind& k) { static_cast<Carrier&>(c).unloaded(k); }},
      kind, own);
}

}  // namespace gy::unloading
