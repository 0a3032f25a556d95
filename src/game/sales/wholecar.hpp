#pragma once
// The finished car. A car body on the car-body roller becomes one when the roller sets it on a
// chassis: it shows the wheel set of the tire level, rides the rest of the conveyor's path from
// the point the roller gives it, parks on the first free parking spot (a full parking halts the
// line; a spot whose car was just taken is free once that car has driven clear of it) and waits
// there until the player boards it and drives it into a sell point, or a hired salesman steps into
// its zone and the car drives itself along the salesman's route (two points, the second in a sell
// point's zone) while the salesman waits at home, hidden. At the sell point it is handed over; once
// sold it drives off through the sell point's exit points and disappears.
//
// A salesman takes only a car standing parked on its spot: not one riding, on a hook or on a
// stack, nor one lifted off its spot. The salesman's route pauses while the player drives a
// finished car, and the sell point receives the car only once the route has ended, so the sale
// never moves a car that is still on its way and the salesman always comes back.
//
// The car has two kinds of collider on its node: its body (a solid capsule: the player and the
// trucks bump into it; a station switches it off when it loads the car body onto a truck, and it
// is switched on again when the car parks) and its zone, the trigger collider on the car's own
// node, through which salesmen take it and sell points receive it. The zone is off until the car
// parks, whatever the scene says, so a car body on a stack, on the hook or riding the line is
// neither taken nor sold. Zone events reach the car through the body too (a sell point's zone
// reports to both), so the car heeds "salesman" and "sellpoint" only while its zone is on.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class mainconvey;
class parkingspot;
class towcar;
class player;
class ParticleEffect;
class Collider;
class cameramovement;
class salesman;

class wholecar : public Component {
  GY_COMPONENT(wholecar, Component)

 public:
  LevelLoader levelLoader;
  std::vector<NodeRef> whichwheel;  // one wheel set per tire level, 0 to 6
  bool rollon = false;              // rides the conveyor path
  NodeRef mainconvey;               // the conveyor's node (set by the car-body roller)
  Ref<gy::mainconvey> mainconveyc;  // the conveyor (set by the car-body roller)
  int i = 26;                       // the path point the car heads for
  NodeRef spots;                    // parent of the parking spots
  bool parked = false;
  NodeRef character;  // the player character driving (or last driving) the car
  NodeRef wfl;        // front-left wheel of the visible set
  NodeRef wfr;        // front-right wheel
  Ref<ParticleEffect> exhasut;
  bool sold = false;
  NodeRef sellingpoint;  // the sell point the car stands at; children 1 and 2 are its exits
  int isold = 1;         // exit point driven to
  int igo = 0;           // salesman's route point driven to
  bool onesell = false;  // handed to a sell point
  Ref<gy::parkingspot> parkingspot;  // the spot the car occupies (or occupied)
  bool ondrive = false;              // taken by the player or a salesman
  bool gotosalepoint = false;        // a salesman drives it along its route
  NodeRef salesman;
  Ref<gy::towcar> towcar;  // the truck whose guide arrow the car carries
  bool done = false;       // parked; may be boarded
  Ref<gy::player> player;

  // Called by the car-body roller once it has set mainconvey, mainconveyc, spots and i: shows
  // the wheels and starts the ride.
  void puton();
  // Switches the zone on and plays the exhaust.
  void starton();
  // Puts the driver out beside the car.
  void getout();

  void live() override;
  void start() override;
  void update() override;
  void onContactBegin(Collider& other) override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;

 private:
  void LoadTires();
  void LoadConveys();
  void LoadTut();
  void SaveTut();

  void showWheels();
  void ride();
  void park();
  void board(Node& who, gy::player& hub);
  bool standsOnItsSpot() const;
  void takenBy(gy::salesman& man);
  void driveToSale();
  void bringBack(gy::salesman& man);
  bool heldForThePlayer() const;
  void handOver(gy::parkingspot& point);
  void driveOff();
  void leave();
  // One step towards `target` at `speed` units/s, turning towards it while not there; true once
  // the car stands on it.
  bool driveTowards(glm::vec3 target, float speed);

  // The trigger collider on the car's own node, or null.
  Collider* zone() const;
  bool zoneOpen() const;
  // The solid capsule on the car's own node (its body), or null.
  Collider* body() const;
  cameramovement* rig() const;
  void warn(const std::string& what);
};

}  // namespace gy
