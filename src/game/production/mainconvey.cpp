#include "game/production/mainconvey.hpp"

#include "game/player/player.hpp"

namespace gy {

void mainconvey::describe(TypeBuilder<mainconvey>& t) {
  t.field("stop", &mainconvey::stop)
      .field("stoptires", &mainconvey::stoptires)
      .field("stopchassis", &mainconvey::stopchassis)
      .field("stopengine", &mainconvey::stopengine)
      .field("stopcarbody", &mainconvey::stopcarbody)
      .field("stopsell", &mainconvey::stopsell)
      .field("points", &mainconvey::points)
      .field("player", &mainconvey::player);
}

// The warning step comes with the line's behaviour.
void mainconvey::update() {}

}  // namespace gy
