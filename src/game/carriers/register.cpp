/*
 * Adds the two carrier component classes, towcar and factoryworker, to the caller's registry.
 */
#include "game/carriers/register.hpp"

#include "game/carriers/factoryworker.hpp"
#include "game/carriers/towcar.hpp"

namespace gy {

void registerCarriersTypes(TypeRegistry& types) {
  types.add<towcar>();
  types.add<factoryworker>();
}

}  // namespace gy
