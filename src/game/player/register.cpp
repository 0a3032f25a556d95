/*
 * Adds four component types, the character, its joystick and two for the camera, to the caller's
 * registry.
 */
#include "game/player/register.hpp"

#include "game/player/cameramovement.hpp"
#include "game/player/joystickmovement.hpp"
#include "game/player/player.hpp"

namespace gy {

void registerPlayerTypes(TypeRegistry& types) {
  types.add<joystickmovement>();
  types.add<cameramovement>();
  types.add<cameralook>();
  types.add<player>();
}

}  // namespace gy
