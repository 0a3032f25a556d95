#include "game/upgrades/register.hpp"

#include "game/upgrades/buypop.hpp"
#include "game/upgrades/extention.hpp"
#include "game/upgrades/mangerup.hpp"
#include "game/upgrades/materialsup.hpp"
#include "game/upgrades/spaceunlock.hpp"

namespace gy {

void registerUpgradeTypes(TypeRegistry& types) {
  types.add<extention>();
  types.add<MangerUp>();
  types.add<MaterialsUp>();
  types.add<spaceunlock>();
  types.add<buypop>();
}

}  // namespace gy
