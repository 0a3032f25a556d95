#include "game/register.hpp"

#include "game/player/register.hpp"
#include "game/repair/register.hpp"
#include "game/sales/register.hpp"

namespace gy {

void registerGameTypes(TypeRegistry& types) {
  registerPlayerTypes(types);
  registerSalesTypes(types);
  registerRepairTypes(types);
}

}  // namespace gy
