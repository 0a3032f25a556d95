#include "game/repair/mechanic.hpp"

namespace gy {

void mechanic::describe(TypeBuilder<mechanic>& t) {
  t.field("carry", &mechanic::carry);
}

}  // namespace gy
