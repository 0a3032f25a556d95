#include "game/repair/register.hpp"

#include "game/repair/mechanic.hpp"

namespace gy {

void registerRepairTypes(TypeRegistry& types) {
  types.add<mechanic>();
}

}  // namespace gy
