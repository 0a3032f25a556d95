#include "game/register.hpp"

#include "game/player/cameramovement.hpp"
#include "game/player/joystickmovement.hpp"
#include "game/player/player.hpp"
#include "game/repair/mechanic.hpp"
#include "game/sales/wholecar.hpp"

namespace gy {

void registerGameTypes(TypeRegistry& types) {
  types.add<joystickmovement>();
  types.add<cameramovement>();
  types.add<cameralook>();
  types.add<player>();
  types.add<wholecar>();
  types.add<mechanic>();
}

}  // namespace gy
