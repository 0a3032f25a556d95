#pragma once
// The kinds of part the factory makes: chassis, tires, engines and car bodies. Everything that
// sets one kind apart is one row of one table (part_kind.cpp), read by all who deal in parts: the
// generator station that makes it, the tow truck and the workers that haul it, its feeder roller,
// its station on the main conveyor, the shortage banner, and the autopilot that looks for it in
// the factory.
//
// The rows stand in the order the line takes the parts, which is also the order in which a
// carrier tests the roller zones' tags and a chassis meets the stations.
//
// A new kind is a row here, the fields the scene names for it (its generator's and roller's
// classes, its slots on the truck and the worker, its stop flag and station mark, its warning),
// and its scene data.

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include <glm/glm.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class chassis;
class factoryworker;
class mainconvey;
class player;
class towcar;

enum class Part : std::uint8_t { Chassis, Tires, Engines, CarBody };
inline constexpr int kPartKinds = 4;

// The fields of a feeder roller that others read and write, found from its zone (the roller's
// node or one below it).
struct RollerStock {
  Node* roller = nullptr;
  bool* rollon = nullptr;
  int* numheight = nullptr;
  int* counter = nullptr;
  Node* anchor = nullptr;
  glm::vec3 height{0.0f};
  // A roller with a station across the line: the chassis it serves, and its call for service.
  NodeRef* chassis = nullptr;
  bool* addtochassis = nullptr;
  // A roller that holds its part ready before a chassis comes (the car body on the hook).
  const bool* ready = nullptr;
  explicit operator bool() const { return roller != nullptr; }
};

// Where a carrier keeps a kind of part, and how it unloads it.
template <class Carrier>
struct CarrierSlot {
  NodeRef Carrier::*anchor;      // the place of its first part
  glm::vec3 Carrier::*step;      // between two parts
  int Carrier::*counter;         // parts carried
  NodeRef Carrier::*roller;      // the roller being unloaded onto
  Routine (Carrier::*unload)();  // the unloading routine
};

struct PartKind {
  Part part;

  // Names. `roller` is the roller's class, its zone's tag and its node's name in the factory.
  const char* name;     // as the bot's reports say it ("car bodies")
  const char* roller;   // "tiresroller"
  const char* station;  // the generator station's node ("tirestation")
  const char* prefix;   // the parts' names start with it: the stations clone "tire3"

  // The generator station.
  Key level;  // the material level that picks the model
  int LevelLoader::*levelField;
  Key capacity;
  int LevelLoader::*capacityField;
  Key speed;
  float LevelLoader::*speedField;
  int haltAbove;     // a full bar produces nothing while the roller holds more than this
  bool twoPiles;     // tires: six piled from fplace, the rest from stplace, one slot count
  bool picksModel;   // car bodies: any level, and a random model per part
  bool turnsLoaded;  // a part loaded onto a carrier takes `loadedEuler` as its local rotation
  glm::vec3 loadedEuler;
  float wait;              // seconds between two parts loaded onto a carrier
  bool dropsTruckCapsule;  // a part loaded onto the truck loses its capsule collider
  int mostOnTruck;         // a truck holding more of the kind is refused; -1: no limit
  // The guide arrow points at the station at this step and at the roller at the next: loading
  // at the station moves it on, and so does the truck entering the roller.
  int arrow;

  // The carriers.
  CarrierSlot<towcar> truck;
  bool towcar::*carry;  // the truck's stack holds the kind
  CarrierSlot<factoryworker> hand;
  bool factoryworker::*serves;  // the worker hauls the kind: its station loads it
  bool rollerMeetsEveryWorker;  // the roller's zone turns back any worker without the kind

  // The feeder roller: its fields under a zone, and the local rotation a part unloaded there
  // takes (none: it keeps its own).
  RollerStock (*stock)(Node& zone);
  std::optional<glm::vec3> unloadedEuler;

  // The line. A kind with a station on it serves a chassis when the roller is on and holds a
  // car's worth of parts, or its part ready; else the chassis waits there with the kind's flag up.
  int perCar;                  // parts one car takes
  bool mainconvey::*shortage;  // the conveyor's flag for a chassis waiting for the kind
  bool chassis::*reached;      // the chassis's mark of the station; null: none on the line
  void (player::*warning)();   // the hub's banner for the shortage
  const char* warningText;     // what it says
  // The conveyor calls the warnings of the flags up in this order, and the last one shows: tires
  // 0, chassis 1, engines 2, car bodies 3 (and a full parking's after them all).
  int warningOrder;
};

const std::array<PartKind, kPartKinds>& partKinds();
const PartKind& partKind(Part part);

// The kind whose roller tag the zone carries, or nothing for any other zone.
const PartKind* kindOfRollerZone(const Node& zone);

template <class Carrier>
const CarrierSlot<Carrier>& slotOf(const PartKind& kind) {
  if constexpr (std::is_same_v<Carrier, towcar>)
    return kind.truck;
  else
    return kind.hand;
}

}  // namespace gy
