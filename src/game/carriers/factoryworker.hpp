#pragma once
// A hired factory worker, for now as the generators see it: the carrier record (the same stack
// layout as the tow truck's, see towcar.hpp, with kind flags in place of carry flags) and the
// flags a station sets while it loads the worker, and the check that shows a worker once enough
// workers are hired. Walking between station and roller comes with the hires.

#include <glm/glm.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class factoryworker : public Component {
  GY_COMPONENT(factoryworker, Component)

 public:
  glm::vec3 chassisheight{0.0f}, enginesheight{0.0f}, carbodyheight{0.0f};
  NodeRef chassis, tires, engines, carbody;  // stack anchors, children of the worker's node
  bool carry = false;                        // holds a load and heads for its roller
  bool stop = false;                         // waits at a station
  int chassisadded = 0, tiresadded = 0, enginesadded = 0, carbodyadded = 0;
  int heightc = 0;
  bool tire = false, engine = false, chassisb = false, carbodyb = false;  // the kinds it serves
  int whichtoactive = 0;  // shown once the hired count is at least this
  LevelLoader levelLoader;
  bool heavyworker = false;  // a heavy-line worker: counts "hemployees", not "employees"

  // Re-reads the hired count and shows or hides the worker's node by it. The manager panel calls
  // it on every worker after each hire.
  void checker();
};

}  // namespace gy
