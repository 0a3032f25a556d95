/*
 * Adds the four repair component classes to the registry it is handed, mechanic first and adtow
 * last.
 */
#include "game/repair/register.hpp"

#include "game/repair/adtow.hpp"
#include "game/repair/carmechs.hpp"
#include "game/repair/mechanic.hpp"
#include "game/repair/wreckedcar.hpp"

namespace gy {

void registerRepairTypes(TypeRegistry& types) {
  types.add<mechanic>();
  types.add<wreckedcar>();
  types.add<carmechs>();
  types.add<adtow>();
}

}  // namespace gy
