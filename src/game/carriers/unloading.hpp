#pragma once
// Unloading a carrier's stack at a feeder roller, the same for the tow truck and the hired
// workers. A carrier that enters the zone of a roller while it carries parts of that kind starts
// the kind's routine, which moves the stack onto the roller, top part first, one every 0.1 s:
// each part becomes a child of the roller at the roller's anchor plus its `height` times its
// `numheight`, turned as the kind asks (tires keep their turn). The roller's `rollon` is clear
// during the transfer and set again after the last part.
//
// A carrier type holds the carrier record (towcar.hpp): the four counters and roller fields,
// `heightc`, `one`, the routines DoChassis, dotire, doengine and docarbody (each returning
// unload(*this, kind, own)), and `unloaded(kind)`, what else it clears once its stack is off.
//
// The counter and the roller are read afresh at every part: a generator may still be adding
// parts, and a zone of the same kind entered meanwhile takes the rest of the stack. The stack's
// top is the carrier node's last child, never one of the carrier's own children (anchors, zone,
// figure): a counter above the stack stops the unloading there, with a line in the log.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/core/node.hpp"

namespace gy::unloading {

inline constexpr float kStepTime = 0.1f;  // seconds between two parts leaving a carrier

// The part kinds, in the order the roller zones' tags are tested.
enum Kind : std::size_t { kChassis, kTires, kEngines, kCarbody, kKindCount };

// The stock fields of the roller under a zone node (the zone is the roller's node or below it).
struct RollerStock {
  Node* roller = nullptr;
  bool* rollon = nullptr;
  int* numheight = nullptr;
  int* counter = nullptr;
  Node* anchor = nullptr;
  glm::vec3 height{0.0f};
  explicit operator bool() const { return roller != nullptr; }
};

// A kind of part at its roller, whoever brings it.
struct RollerKind {
  const char* tag;  // the roller zone's tag, which is also the roller's class name
  RollerStock (*stock)(Node& zone);
  std::optional<glm::vec3> turn;  // local Euler angles on the roller; tires keep theirs
};
extern const RollerKind kRollers[kKindCount];

// The kind whose roller tag `zone` carries, or nothing for any other zone.
std::optional<Kind> kindOfZone(const Node& zone);

// The carrier's own children, taken before it carries anything: they are never unloaded.
std::vector<NodeRef> ownChildren(const Node& carrier);
// The top of the carrier's stack: its node's last child unless that is one of its own.
Node* topItem(const Node& carrier, const std::vector<NodeRef>& own);

// Writes "<class> <node path> <what>" to the scene's log.
void warn(const Component& carrier, const std::string& what);

// The carrier record's fields for one kind of part.
template <class Carrier>
struct Slot {
  int Carrier::*counter;   // parts of this kind carried
  NodeRef Carrier::*zone;  // the roller being unloaded onto
  Routine (Carrier::*routine)();
};
template <class Carrier>
inline constexpr Slot<Carrier> kSlots[kKindCount] = {
    {&Carrier::chassisadded, &Carrier::chassisroller, &Carrier::DoChassis},
    {&Carrier::tiresadded, &Carrier::tiresroller, &Carrier::dotire},
    {&Carrier::enginesadded, &Carrier::enginesroller, &Carrier::doengine},
    {&Carrier::carbodyadded, &Carrier::carbodyroller, &Carrier::docarbody},
};

// The carrier has entered the zone of a roller of kind `k`: it now unloads there, and when it
// carries parts of the kind and no unloading runs yet, the kind's routine starts.
template <class Carrier>
void arrive(Carrier& carrier, Kind k, Node& zone) {
  const Slot<Carrier>& slot = kSlots<Carrier>[k];
  carrier.*slot.zone = zone.handle();  // also while a routine runs: it then unloads here
  if (carrier.*slot.counter < 1 || carrier.one) return;
  if (!kRollers[k].stock(zone)) {
    warn(carrier, "entered " + zone.path() + ", tagged " + kRollers[k].tag + " but with no " +
                      kRollers[k].tag + " at or above it; nothing unloaded");
    return;
  }
  carrier.one = true;
  carrier.startRoutine((carrier.*slot.routine)());
}

// What the unloading routine works on: the carrier and its fields for one kind, and what the
// carrier clears once its stack is off.
struct Stack {
  Component* carrier;
  int* counter;
  NodeRef* zone;
  int* heightc;
  bool* one;
  void (*unloaded)(Component& carrier, Kind k);
};

// The routine itself, one function for every carrier type (a coroutine that is no template, so
// that each build of it exists once).
Routine unloadStack(Stack stack, Kind k, const std::vector<NodeRef>& own);

// The routine behind DoChassis, dotire, doengine and docarbody.
template <class Carrier>
Routine unload(Carrier& carrier, Kind k, const std::vector<NodeRef>& own) {
  const Slot<Carrier>& slot = kSlots<Carrier>[k];
  return unloadStack(
      {&carrier, &(carrier.*slot.counter), &(carrier.*slot.zone), &carrier.heightc, &carrier.one,
       [](Component& c, Kind kind) { static_cast<Carrier&>(c).unloaded(kind); }},
      k, own);
}

}  // namespace gy::unloading
