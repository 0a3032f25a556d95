#include "game/repair/mechanic.hpp"

namespace gy {

const TypeInfo& mechanic::staticType() {
  static const TypeInfo info =
      TypeBuilder<mechanic>("mechanic").base<Component>().field("carry", &mechanic::carry);
  return info;
}

}  // namespace gy
