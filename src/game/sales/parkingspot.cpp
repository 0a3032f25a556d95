#include "game/sales/parkingspot.hpp"

namespace gy {

void parkingspot::describe(TypeBuilder<parkingspot>& t) {
  t.field("spot", &parkingspot::spot)
      .field("picked", &parkingspot::picked)
      .field("selling", &parkingspot::selling)
      .field("customers", &parkingspot::customers)
      .field("car", &parkingspot::car)
      .field("salesbegun", &parkingspot::salesbegun)
      .op("triggercustomers", &parkingspot::triggercustomers);
}

}  // namespace gy
