#pragma once
// The line of words under the guide arrow, from the first boarding to the first collection: what
// to do next at each stop of the arrow's tour, "wait" while the truck's stack loads or unloads,
// back into the truck when the player has left it halfway, and the cash to pick up after the
// first sale; silent while the camera is taken over. It only writes its own label; the first
// hint and the step-1 hint stay the tutorial's (a step-1 hint that the truck has already reached
// gives way to the wait).

#include <string>
#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;
class towcar;
class player;

class guidehint : public Component {
  GY_COMPONENT(guidehint, Component)

 public:
  Ref<Text> label;                 // this hint's own text, shown while it has something to say
  Ref<gy::towcar> truck;           // the truck with the guide arrow
  Ref<gy::player> hub;             // the player character's hub (driving, the money piles)
  NodeRef arrowtext;               // the tutorial's step-1 hint, which says the first stop itself
  NodeRef parking;                 // the parking spots' node
  std::vector<std::string> lines;  // what to do at each guide index (0 to 10)
  std::string loading;             // while the truck's stack grows at a station
  std::string unloading;           // while it shrinks at a roller
  std::string board;               // the player left the truck before the tour's end
  std::string waitcar;             // at the parking before the first car has parked
  std::string collect;             // after the first sale, while a pile holds sold cars

  void start() override;
  void update() override;

  // How long after the stack last changed the truck counts as still loading (seconds); a truck
  // loading at a station holds on to the wait until it carries what one car takes of the kind.
  static constexpr float kSettle = 1.2f;

 private:
  // What to say this frame, or nothing.
  const std::string* line();
  bool carParked() const;
  static bool shortOfACar(const towcar& t);

  LevelLoader levelLoader;
  std::vector<NodeRef> piles_;
  int lastStack_ = 0;
  double stackChanged_ = -1e9;
  bool stackGrew_ = false;
};

}  // namespace gy
