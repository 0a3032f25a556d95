#include "game/player/player.hpp"

namespace gy {

const TypeInfo& player::staticType() {
  static const TypeInfo info = TypeBuilder<player>("player")
                                   .base<Component>()
                                   .field("cardrive", &player::cardrive)
                                   .field("car", &player::car);
  return info;
}

}  // namespace gy
