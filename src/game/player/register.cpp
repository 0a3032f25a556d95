#include "game/player/register.hpp"

#include "game/player/cameramovement.hpp"
#include "game/player/joystickmovement.hpp"
#include "game/player/player.hpp"
#include "game/player/settingspanel.hpp"

namespace gy {

void registerPlayerTypes(TypeRegistry& types) {
  types.add<joystickmovement>();
  types.add<cameramovement>();
  types.add<cameralook>();
  types.add<player>();
  types.add<SettingsPanel>();
}

}  // namespace gy
