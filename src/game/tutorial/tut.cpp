#include "game/tutorial/tut.hpp"

#include "game/state/keys.hpp"
#include "game/state/tutorial_steps.hpp"
#include "platform/core/node.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void TUT::describe(TypeBuilder<TUT>& t) {
  t.field("ftut", &TUT::ftut)
      .field("arrowshow", &TUT::arrowshow)
      .field("arrowtext", &TUT::arrowtext);
}

void TUT::start() {
  levelLoader.load(Key::tut, storeOf(*this));
  if (levelLoader.tut == tutorial::kBoardTruck)
    if (Text* first = ftut.get()) first->node().setActive(true);
  if (levelLoader.tut == tutorial::kDriveToRoller) {
    setActive(arrowshow, true);
    setActive(arrowtext, true);
  }
}

void tutactivate::describe(TypeBuilder<tutactivate>& t) {
  t.field("whichtoactivate", &tutactivate::whichtoactivate);
}

void tutactivate::start() {
  levelLoader.load(Key::tut, storeOf(*this));
  if (levelLoader.tut < whichtoactivate) node().setActive(false);
}

}  // namespace gy
