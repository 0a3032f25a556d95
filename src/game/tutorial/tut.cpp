#include "game/tutorial/tut.hpp"

#include "platform/ui/graphic.hpp"

namespace gy {

void TUT::describe(TypeBuilder<TUT>& t) {
  t.field("ftut", &TUT::ftut)
      .field("arrowshow", &TUT::arrowshow)
      .field("arrowtext", &TUT::arrowtext);
}

}  // namespace gy
