#include "game/player/player.hpp"

namespace gy {

void player::describe(TypeBuilder<player>& t) {
  t.field("cardrive", &player::cardrive).field("car", &player::car);
}

}  // namespace gy
