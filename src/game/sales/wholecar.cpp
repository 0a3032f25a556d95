#include "game/sales/wholecar.hpp"

#include "game/carriers/towcar.hpp"
#include "game/player/player.hpp"
#include "game/production/mainconvey.hpp"
#include "game/sales/parkingspot.hpp"
#include "platform/fx/particles.hpp"

namespace gy {

void wholecar::describe(TypeBuilder<wholecar>& t) {
  t.field("whichwheel", &wholecar::whichwheel)
      .field("rollon", &wholecar::rollon)
      .field("mainconvey", &wholecar::mainconvey)
      .field("mainconveyc", &wholecar::mainconveyc)
      .field("i", &wholecar::i)
      .field("spots", &wholecar::spots)
      .field("parked", &wholecar::parked)
      .field("character", &wholecar::character)
      .field("wfl", &wholecar::wfl)
      .field("wfr", &wholecar::wfr)
      .field("exhasut", &wholecar::exhasut)
      .field("sold", &wholecar::sold)
      .field("sellingpoint", &wholecar::sellingpoint)
      .field("isold", &wholecar::isold)
      .field("igo", &wholecar::igo)
      .field("onesell", &wholecar::onesell)
      .field("parkingspot", &wholecar::parkingspot)
      .field("ondrive", &wholecar::ondrive)
      .field("gotosalepoint", &wholecar::gotosalepoint)
      .field("salesman", &wholecar::salesman)
      .field("towcar", &wholecar::towcar)
      .field("done", &wholecar::done)
      .field("player", &wholecar::player)
      .op("puton", &wholecar::puton)
      .op("starton", &wholecar::starton);
}

// The ride, the parking and the sale come with the car's behaviour.
void wholecar::puton() {}
void wholecar::starton() {}

}  // namespace gy
