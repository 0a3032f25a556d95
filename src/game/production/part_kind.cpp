#include "game/production/part_kind.hpp"

#include "game/carriers/factoryworker.hpp"
#include "game/carriers/towcar.hpp"
#include "game/player/player.hpp"
#include "game/production/chassis.hpp"
#include "game/production/mainconvey.hpp"
#include "game/production/rollers.hpp"
#include "platform/core/node.hpp"

namespace gy {

namespace {

// The roller of class R at or above a zone: its stock fields, and those of its station across
// the line where it has one.
template <class R, NodeRef R::*Anchor, int R::*Counter, NodeRef R::*Served = nullptr,
          bool R::*Asked = nullptr, bool R::*Ready = nullptr>
RollerStock stockOf(Node& zone) {
  R* r = zone.getComponentInParent<R>();
  if (!r) return {};
  RollerStock s{&r->node(),     &r->rollon,         &r->numheight,
                &(r->*Counter), (r->*Anchor).get(), r->height};
  if constexpr (Served != nullptr) s.chassis = &(r->*Served);
  if constexpr (Asked != nullptr) s.addtochassis = &(r->*Asked);
  if constexpr (Ready != nullptr) s.ready = &(r->*Ready);
  return s;
}

using LL = LevelLoader;
using TC = towcar;
using FW = factoryworker;
using CR = chassisroller;
using TR = tiresroller;
using ER = enginesroller;
using BR = carbodyroller;

// Tires ride on a carrier with the chassis step, and the engine and car-body stations follow the
// chassis capacity and speed: the game has always been tuned that way.
constexpr std::array<PartKind, kPartKinds> kKinds{{
    {
        .part = Part::Chassis,
        .name = "chassis",
        .roller = "chassisroller",
        .station = "chassisstation",
        .prefix = "chassis",
        .level = Key::chassis,
        .levelField = &LL::chassis,
        .capacity = Key::chassiscapacity,
        .capacityField = &LL::chassiscapacity,
        .speed = Key::chassisgspeed,
        .speedField = &LL::chassisgspeed,
        .haltAbove = 11,
        .twoPiles = false,
        .picksModel = false,
        .turnsLoaded = true,
        .loadedEuler = {0.0f, 0.0f, 0.0f},
        .wait = 0.1f,
        .dropsTruckCapsule = false,
        .mostOnTruck = 11,
        .arrow = 0,
        .truck = {&TC::chassis, &TC::chassisheight, &TC::chassisadded, &TC::chassisroller,
                  &TC::DoChassis},
        .carry = &TC::carryg,
        .hand = {&FW::chassis, &FW::chassisheight, &FW::chassisadded, &FW::chassisroller,
                 &FW::DoChassis},
        .serves = &FW::chassisb,
        .rollerMeetsEveryWorker = false,
        .stock = &stockOf<CR, &CR::chassis, &CR::chassisadded>,
        .unloadedEuler = glm::vec3{0.0f, -90.0f, 0.0f},
        .perCar = 1,
        .shortage = &mainconvey::stopchassis,  // the chassis roller feeds the line: no station
        .reached = nullptr,
        .warning = &player::chassiss,
        .warningText = player::kGearShortage,
        .warningOrder = 1,
    },
    {
        .part = Part::Tires,
        .name = "tires",
        .roller = "tiresroller",
        .station = "tirestation",
        .prefix = "tire",
        .level = Key::tires,
        .levelField = &LL::tires,
        .capacity = Key::tirescapacity,
        .capacityField = &LL::tirescapacity,
        .speed = Key::tiregspeed,
        .speedField = &LL::tiregspeed,
        .haltAbove = 17,
        .twoPiles = true,
        .picksModel = false,
        .turnsLoaded = false,  // a tire keeps its world rotation
        .loadedEuler = {0.0f, 0.0f, 0.0f},
        .wait = 0.1f,
        .dropsTruckCapsule = false,
        .mostOnTruck = -1,
        .arrow = 2,
        .truck = {&TC::tires, &TC::chassisheight, &TC::tiresadded, &TC::tiresroller, &TC::dotire},
        .carry = &TC::carryt,
        .hand = {&FW::tires, &FW::chassisheight, &FW::tiresadded, &FW::tiresroller, &FW::dotire},
        .serves = &FW::tire,
        .rollerMeetsEveryWorker = false,
        .stock = &stockOf<TR, &TR::tires, &TR::tiresadded, &TR::chassis, &TR::addtochassis>,
        .unloadedEuler = std::nullopt,  // a tire keeps its turn
        .perCar = 4,
        .shortage = &mainconvey::stoptires,
        .reached = &chassis::tone,
        .warning = &player::tires,
        .warningText = player::kTireShortage,
        .warningOrder = 0,
    },
    {
        .part = Part::Engines,
        .name = "engines",
        .roller = "enginesroller",
        .station = "enginestation",
        .prefix = "engine",
        .level = Key::engines,
        .levelField = &LL::engines,
        .capacity = Key::chassiscapacity,
        .capacityField = &LL::chassiscapacity,
        .speed = Key::chassisgspeed,
        .speedField = &LL::chassisgspeed,
        .haltAbove = 11,
        .twoPiles = false,
        .picksModel = false,
        .turnsLoaded = true,
        .loadedEuler = {-90.0f, 0.0f, 180.0f},
        .wait = 0.2f,
        .dropsTruckCapsule = false,
        .mostOnTruck = -1,
        .arrow = 4,
        .truck = {&TC::engines, &TC::enginesheight, &TC::enginesadded, &TC::enginesroller,
                  &TC::doengine},
        .carry = &TC::carrye,
        .hand = {&FW::engines, &FW::enginesheight, &FW::enginesadded, &FW::enginesroller,
                 &FW::doengine},
        .serves = &FW::engine,
        .rollerMeetsEveryWorker = false,
        .stock = &stockOf<ER, &ER::engines, &ER::enginesadded, &ER::chassis, &ER::addtochassis>,
        .unloadedEuler = glm::vec3{-90.0f, -90.0f, 90.0f},
        .perCar = 1,
        .shortage = &mainconvey::stopengine,
        .reached = &chassis::eone,
        .warning = &player::engines,
        .warningText = player::kEngineShortage,
        .warningOrder = 2,
    },
    {
        .part = Part::CarBody,
        .name = "car bodies",
        .roller = "carbodyroller",
        .station = "carbodystation",
        .prefix = "carbody",
        .level = Key::carbody,
        .levelField = &LL::carbody,
        .capacity = Key::chassiscapacity,
        .capacityField = &LL::chassiscapacity,
        .speed = Key::chassisgspeed,
        .speedField = &LL::chassisgspeed,
        .haltAbove = 7,
        .twoPiles = false,
        .picksModel = true,
        .turnsLoaded = true,
        .loadedEuler = {0.0f, -90.0f, 0.0f},
        .wait = 0.2f,
        .dropsTruckCapsule = true,
        .mostOnTruck = -1,
        .arrow = 6,
        .truck = {&TC::carbody, &TC::carbodyheight, &TC::carbodyadded, &TC::carbodyroller,
                  &TC::docarbody},
        .carry = &TC::carryc,
        .hand = {&FW::carbody, &FW::carbodyheight, &FW::carbodyadded, &FW::carbodyroller,
                 &FW::docarbody},
        .serves = &FW::carbodyb,
        .rollerMeetsEveryWorker = true,  // a car-body zone turns back every worker without one
        .stock = &stockOf<BR, &BR::carbody, &BR::carbodyadded, &BR::chassis, &BR::addtochassis,
                          &BR::instock>,
        .unloadedEuler = glm::vec3{0.0f, 0.0f, 0.0f},
        .perCar = 1,
        .shortage = &mainconvey::stopcarbody,
        .reached = &chassis::cone,
        .warning = &player::carbodys,
        .warningText = player::kCarBodyShortage,
        .warningOrder = 3,
    },
}};

constexpr bool rowsInOrder() {
  for (int k = 0; k < kPartKinds; ++k)
    if (static_cast<int>(kKinds[static_cast<std::size_t>(k)].part) != k) return false;
  return true;
}
static_assert(rowsInOrder(), "each kind's row stands at its own index");

constexpr bool warningsInOrder() {
  for (int order = 0; order < kPartKinds; ++order) {
    int rows = 0;
    for (const PartKind& kind : kKinds)
      if (kind.warningOrder == order) ++rows;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(warningsInOrder(), "each kind's warning has a place of its own among the others");

}  // namespace

const std::array<PartKind, kPartKinds>& partKinds() {
  return kKinds;
}

const PartKind& partKind(Part part) {
  return kKinds[static_cast<std::size_t>(part)];
}

const PartKind* kindOfRollerZone(const Node& zone) {
  for (const PartKind& kind : kKinds)
    if (zone.compareTag(kind.roller)) return &kind;
  return nullptr;
}

}  // namespace gy
