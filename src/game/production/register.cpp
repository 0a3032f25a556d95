/*
 * Adds the production line's concrete components to the registry passed in; the abstract bases
 * partgenerator and feederroller are not added themselves, only the classes derived from them.
 */
#include "game/production/register.hpp"

#include "game/production/chassis.hpp"
#include "game/production/generators.hpp"
#include "game/production/mainconvey.hpp"
#include "game/production/rollers.hpp"

namespace gy {

void registerProductionTypes(TypeRegistry& types) {
  types.add<chassisgenerator>();
  types.add<tiregenerator>();
  types.add<enginegenerator>();
  types.add<carbodygenerator>();
  types.add<formulagenerator>();
  types.add<mainconvey>();
  types.add<chassisroller>();
  types.add<tiresroller>();
  types.add<enginesroller>();
  types.add<carbodyroller>();
  types.add<chassis>();
}

}  // namespace gy
