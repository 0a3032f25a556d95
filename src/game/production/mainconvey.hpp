#pragma once
// The main conveyor: the assembly line's path and its stop flags. Chassis ride the path from its
// first point through the tire, engine and car-body stations; finished cars ride the rest of it to
// the parking. A station with nothing to fit raises its flag; the conveyor turns its flags into
// the hub's warning banner every frame (the last warning called wins: "SELL CARS!" over car body
// over engine over gear over tire) and sets `stop`, which halts the chassis roller.

#include <vector>

#include "platform/core/component.hpp"

namespace gy {

class player;

class mainconvey : public Component {
  GY_COMPONENT(mainconvey, Component)

 public:
  bool stop = false;            // the line is stopped: the chassis roller does not feed
  bool stoptires = false;       // a chassis waits at the tire station
  bool stopchassis = false;     // a chassis shortage (raised by nothing)
  bool stopengine = false;      // a chassis waits at the engine station
  bool stopcarbody = false;     // a chassis waits at the car-body station
  bool stopsell = false;        // a finished car found no free parking spot
  std::vector<NodeRef> points;  // the path, in order
  Ref<gy::player> player;       // the hub that shows the warnings

  void update() override;
};

}  // namespace gy
