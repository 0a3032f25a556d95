#include "game/production/mainconvey.hpp"

#include "game/feedback/cues.hpp"
#include "game/player/player.hpp"
#include "game/production/part_kind.hpp"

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

// The warning step: every call rewrites the one banner, so the last call wins. The kinds' warnings
// go in their own order, the full parking's after them.
void mainconvey::update() {
  holdCue(*this, Cue::conveyor);
  gy::player* hub = player.get();
  const auto show = [hub](void (gy::player::*warning)()) {
    if (hub) (hub->*warning)();
  };
  bool any = stopsell;
  for (const PartKind& kind : partKinds())
    any = any || this->*kind.shortage;
  if (!any) {
    show(&gy::player::offwarning);
    return;
  }
  stop = true;
  for (int order = 0; order < kPartKinds; ++order)
    for (const PartKind& kind : partKinds())
      if (kind.warningOrder == order && this->*kind.shortage) show(kind.warning);
  if (stopsell) show(&gy::player::sellcars);
}

}  // namespace gy
