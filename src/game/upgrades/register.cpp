#include "game/upgrades/register.hpp"

#include "game/upgrades/extention.hpp"

namespace gy {

void registerUpgradeTypes(TypeRegistry& types) {
  types.add<extention>();
}

}  // namespace gy
