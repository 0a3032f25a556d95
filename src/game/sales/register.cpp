#include "game/sales/register.hpp"

#include "game/sales/moneyroll.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"

namespace gy {

void registerSalesTypes(TypeRegistry& types) {
  types.add<wholecar>();
  types.add<moneyroll>();
  types.add<parkingspot>();
}

}  // namespace gy
