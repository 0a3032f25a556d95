#pragma once
// A chassis on the main conveyor. Released by the chassis roller onto the path's first point, it
// rides the path point by point at "conveyspeed" units per second, turning its local +x toward
// the way it goes, and meets the tire, engine and car-body stations in turn. At a station with
// nothing to fit (or a carrier unloading there) it stops and raises the station's flag on the
// conveyor; it resumes by itself, in the first physics step in which the station is supplied.
// It is held by a shortage at a station ahead of it or at the one it stands at, not by one behind
// it; a car-body shortage or a full parking holds every chassis.
//
// Only a chassis that rides the line (released, `roll` set) is served or marked at a station: one
// stacked on a carrier or a roller passes through station zones untouched.
//
// Children 0 to 3 of a chassis are the tire mount points, child 4 the engine's; a chassis with
// fewer mounts takes the nearest one it has.

#include <cstddef>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class mainconvey;

class chassis : public Component {
  GY_COMPONENT(chassis, Component)

 public:
  LevelLoader levelLoader;
  NodeRef mainconvey;               // set by the chassis roller when it releases the chassis
  Ref<gy::mainconvey> mainconveyc;  // likewise
  bool roll = false;                // riding
  int i = 0;                        // the path point it heads for
  bool engineadded = false;         // an engine fitting was started for it
  bool carbodyadded = false;        // a car-body hand-over was started for it
  bool eone = false;                // has reached the engine station
  bool tone = false;                // has reached the tire station
  bool cone = false;                // has reached the car-body station

  void LoadConveys();

  // Mount point `k` (0 to 3 tires, 4 the engine), or the nearest one the chassis has; nullptr
  // for a chassis without mount points.
  Node* mount(std::size_t k) const;

  void live() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;

 private:
  bool mayMove() const;
  std::size_t mounts_ = 0;  // children when it came to life: the mount points
};

}  // namespace gy
