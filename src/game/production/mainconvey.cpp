/*
 * Each frame the station flags are read in a fixed order; a raised flag sets `stop` and calls its
 * warning on the hub, and with none raised the banner is switched off.
 */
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

// The warning step: every call rewrites the one banner, so the last call wins.
void mainconvey::update() {
  // Without a hub the warnings are skipped, but `stop` is still set.
  gy::player* hub = player.get();
  const auto show = [hub](void (gy::player::*warning)()) {
    if (hub) (hub->*warning)();
  };
  if (stoptires) {
    stop = true;
    show(&gy::player::tires);
    if (stopchassis) show(&gy::player::chassiss);
  } else if (stopchassis || stopengine || stopcarbody || stopsell) {
    stop = true;
    if (stopchassis) show(&gy::player::chassiss);
  } else {
    show(&gy::player::offwarning);
    return;
  }
  // These run last to outrank the earlier calls: with `stoptires` and `stopengine` set, tires()
  // runs first, then engines() replaces its text.
  if (stopengine) show(&gy::player::engines);
  if (stopcarbody) show(&gy::player::carbodys);
  if (stopsell) show(&gy::player::sellcars);
}

}  // namespace gy
