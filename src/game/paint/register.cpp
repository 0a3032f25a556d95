#include "game/paint/register.hpp"

#include "game/paint/checkcounter.hpp"
#include "game/paint/controlspray.hpp"
#include "game/paint/counterforads.hpp"
#include "game/paint/painthint.hpp"
#include "game/paint/spraymanager.hpp"

namespace gy {

void registerPaintLineTypes(TypeRegistry& types) {
  types.add<spraymanager>();
  types.add<controlspray>();
  types.add<checkcounter>();
  types.add<counterforads>();
  types.add<painthint>();
}

}  // namespace gy
