#include "game/sales/moneyroll.hpp"

namespace gy {

void moneyroll::describe(TypeBuilder<moneyroll>& t) {
  t.field("soldcars", &moneyroll::soldcars)
      .field("count", &moneyroll::count)
      .field("counto", &moneyroll::counto);
}

}  // namespace gy
