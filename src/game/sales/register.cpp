#include "game/sales/register.hpp"

#include "game/sales/activatemoney.hpp"
#include "game/sales/customer.hpp"
#include "game/sales/money.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/risinggain.hpp"
#include "game/sales/salesman.hpp"
#include "game/sales/wholecar.hpp"

namespace gy {

void registerSalesTypes(TypeRegistry& types) {
  types.add<wholecar>();
  types.add<moneyroll>();
  types.add<customer>();
  types.add<money>();
  types.add<activatemoney>();
  types.add<parkingspot>();
  types.add<salesman>();
  types.add<risinggain>();
}

}  // namespace gy
