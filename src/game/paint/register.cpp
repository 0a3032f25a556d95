#include "game/paint/register.hpp"

#include "game/paint/spraymanager.hpp"

namespace gy {

void registerPaintTypes(TypeRegistry& types) {
  types.add<spraymanager>();
}

}  // namespace gy
