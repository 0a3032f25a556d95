#include "game/paint/spraymanager.hpp"

namespace gy {

void spraymanager::describe(TypeBuilder<spraymanager>& t) {
  t.field("rollsstarted", &spraymanager::rollsstarted).op("startroll", &spraymanager::startroll);
}

}  // namespace gy
