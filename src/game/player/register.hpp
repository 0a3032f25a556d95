#pragma once
// The player's components: the character, its joystick and the camera rig.

namespace gy {

class TypeRegistry;
void registerPlayerTypes(TypeRegistry& types);

}  // namespace gy
