#include "game/upgrades/extention.hpp"

namespace gy {

void extention::describe(TypeBuilder<extention>& /*t*/) {}

}  // namespace gy
