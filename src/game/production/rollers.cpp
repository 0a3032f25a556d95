#include "game/production/rollers.hpp"

namespace gy {

void chassisroller::describe(TypeBuilder<chassisroller>& t) {
  t.field("chassis", &chassisroller::chassis)
      .field("numheight", &chassisroller::numheight)
      .field("chassisadded", &chassisroller::chassisadded)
      .field("height", &chassisroller::height)
      .field("rollon", &chassisroller::rollon);
}

void tiresroller::describe(TypeBuilder<tiresroller>& t) {
  t.field("tires", &tiresroller::tires)
      .field("numheight", &tiresroller::numheight)
      .field("tiresadded", &tiresroller::tiresadded)
      .field("height", &tiresroller::height)
      .field("rollon", &tiresroller::rollon);
}

void enginesroller::describe(TypeBuilder<enginesroller>& t) {
  t.field("engines", &enginesroller::engines)
      .field("numheight", &enginesroller::numheight)
      .field("enginesadded", &enginesroller::enginesadded)
      .field("height", &enginesroller::height)
      .field("rollon", &enginesroller::rollon);
}

void carbodyroller::describe(TypeBuilder<carbodyroller>& t) {
  t.field("carbody", &carbodyroller::carbody)
      .field("numheight", &carbodyroller::numheight)
      .field("carbodyadded", &carbodyroller::carbodyadded)
      .field("height", &carbodyroller::height)
      .field("rollon", &carbodyroller::rollon);
}

}  // namespace gy
