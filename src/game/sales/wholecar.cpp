#include "game/sales/wholecar.hpp"

namespace gy {

void wholecar::describe(TypeBuilder<wholecar>& t) {
  t.field("wfl", &wholecar::wfl).field("wfr", &wholecar::wfr);
}

}  // namespace gy
