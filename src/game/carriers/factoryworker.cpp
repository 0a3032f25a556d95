#include "game/carriers/factoryworker.hpp"

#include "platform/core/node.hpp"

namespace gy {

void factoryworker::describe(TypeBuilder<factoryworker>& t) {
  t.field("chassisheight", &factoryworker::chassisheight)
      .field("enginesheight", &factoryworker::enginesheight)
      .field("carbodyheight", &factoryworker::carbodyheight)
      .field("chassis", &factoryworker::chassis)
      .field("tires", &factoryworker::tires)
      .field("engines", &factoryworker::engines)
      .field("carbody", &factoryworker::carbody)
      .field("carry", &factoryworker::carry)
      .field("stop", &factoryworker::stop)
      .field("chassisadded", &factoryworker::chassisadded)
      .field("tiresadded", &factoryworker::tiresadded)
      .field("enginesadded", &factoryworker::enginesadded)
      .field("carbodyadded", &factoryworker::carbodyadded)
      .field("heightc", &factoryworker::heightc)
      .field("tire", &factoryworker::tire)
      .field("engine", &factoryworker::engine)
      .field("chassisb", &factoryworker::chassisb)
      .field("carbodyb", &factoryworker::carbodyb)
      .field("whichtoactive", &factoryworker::whichtoactive)
      .field("heavyworker", &factoryworker::heavyworker)
      .op("checker", &factoryworker::checker);
}

void factoryworker::checker() {
  levelLoader.load(Key::employees, prefs());
  int hired = levelLoader.employees;
  if (heavyworker) {
    levelLoader.Loadhemployees(prefs());
    hired = levelLoader.hemployees;
  }
  node().setActive(hired >= whichtoactive);
}

}  // namespace gy
