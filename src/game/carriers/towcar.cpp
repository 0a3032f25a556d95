#include "game/carriers/towcar.hpp"

#include "platform/ui/graphic.hpp"

namespace gy {

void towcar::describe(TypeBuilder<towcar>& t) {
  t.field("fillhop", &towcar::fillhop)
      .field("fill", &towcar::fill)
      .field("character", &towcar::character)
      .field("driver", &towcar::driver)
      .field("chassis", &towcar::chassis)
      .field("tires", &towcar::tires)
      .field("engines", &towcar::engines)
      .field("carbody", &towcar::carbody)
      .field("chassisheight", &towcar::chassisheight)
      .field("enginesheight", &towcar::enginesheight)
      .field("carbodyheight", &towcar::carbodyheight)
      .field("heightc", &towcar::heightc)
      .field("chassisroller", &towcar::chassisroller)
      .field("chassisadded", &towcar::chassisadded)
      .field("tiresadded", &towcar::tiresadded)
      .field("enginesadded", &towcar::enginesadded)
      .field("carbodyadded", &towcar::carbodyadded)
      .field("tiresroller", &towcar::tiresroller)
      .field("enginesroller", &towcar::enginesroller)
      .field("carbodyroller", &towcar::carbodyroller)
      .field("handtut", &towcar::handtut)
      .field("one", &towcar::one)
      .field("carryg", &towcar::carryg)
      .field("carryt", &towcar::carryt)
      .field("carrye", &towcar::carrye)
      .field("carryc", &towcar::carryc)
      .field("parktext", &towcar::parktext)
      .field("arrowlook", &towcar::arrowlook)
      .field("arrow", &towcar::arrow)
      .field("arrowshow", &towcar::arrowshow)
      .field("arrownum", &towcar::arrownum)
      .op("onparkt", &towcar::onparkt)
      .op("offparkt", &towcar::offparkt)
      .op("getout", &towcar::getout)
      .op("arrowoff", &towcar::arrowoff)
      .routine("DoChassis", &towcar::DoChassis)
      .routine("dotire", &towcar::dotire)
      .routine("doengine", &towcar::doengine)
      .routine("docarbody", &towcar::docarbody);
}

// The behaviour below is being written; until it lands the truck only holds its record.
void towcar::start() {}
void towcar::update() {}
void towcar::onContactBegin(Collider& /*other*/) {}
void towcar::onContactEnd(Collider& /*other*/) {}
void towcar::onTriggerEnter(Collider& /*other*/) {}
void towcar::onparkt() {}
void towcar::offparkt() {}
void towcar::getout() {}
void towcar::arrowoff() {}
Routine towcar::DoChassis() {
  co_return;
}
Routine towcar::dotire() {
  co_return;
}
Routine towcar::doengine() {
  co_return;
}
Routine towcar::docarbody() {
  co_return;
}

}  // namespace gy
