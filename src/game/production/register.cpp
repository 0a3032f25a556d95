#include "game/production/register.hpp"

#include "game/production/rollers.hpp"

namespace gy {

void registerProductionTypes(TypeRegistry& types) {
  types.add<chassisroller>();
  types.add<tiresroller>();
  types.add<enginesroller>();
  types.add<carbodyroller>();
}

}  // namespace gy
