#include "game/carriers/factoryworker.hpp"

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
      .field("carbodyb", &factoryworker::carbodyb);
}

}  // namespace gy
