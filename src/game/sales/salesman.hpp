#pragma once
// A hired salesman: a figure on a navigation agent that claims the first parked car nobody has
// claimed, walks to it and hands it to the car's own drive to a sell point. The car does the
// rest (wholecar.hpp): as the salesman steps into a parked car's zone the car hides the figure,
// switches its collider off, puts it back at home and drives itself along the salesman's
// `pointstogo`; at the last point it shows the figure at home again.
//
// Claims live on the parking spots: `picked` marks a spot a salesman walks to, so two salesmen
// never head for one car. A claim whose car has gone (taken by this salesman, by the player or
// lifted by a tow) is given up: the salesman walks home and the spot loses its mark, ready for
// the next car parked there.
//
// The loop does not look at `driving`: while its car is on the route the hidden salesman may
// already claim the next car and walk there; it takes that car only once it is shown again.

#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class parkingspot;
class NavMeshAgent;
class Animator;

class salesman : public Component {
  GY_COMPONENT(salesman, Component)

 public:
  NodeRef spots;                    // parent of the parking spots
  std::vector<NodeRef> pointstogo;  // a taken car's route: point 0, then point 1
  NodeRef startpos;                 // home
  Ref<NavMeshAgent> nav;            // taken by checker()
  Ref<Animator> animator;           // taken by checker(), when the figure has one
  LevelLoader levelLoader;
  int whichtoactive = 0;       // shown once the hired count is at least this
  bool onwork = false;         // has claimed a spot and walks to its car
  Ref<gy::parkingspot> spot1;  // the claimed spot; after a takeover, the spot of the car taken
  bool driving = false;        // a car is on its route (the figure hidden, its collider off)
  bool theypicked = false;     // walks home and still plays its walk

  // Takes the agent and the animator, re-reads the hired count and shows or hides the figure by
  // it. Runs at start; the manager panel calls it on every salesman after each hire.
  void checker();
  void setWalk(bool on);

  void start() override;
  void update() override;

 private:
  bool claim();
  void giveUp();
};

}  // namespace gy
