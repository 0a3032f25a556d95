#include "game/sales/wholecar.hpp"

namespace gy {

const TypeInfo& wholecar::staticType() {
  static const TypeInfo info = TypeBuilder<wholecar>("wholecar")
                                   .base<Component>()
                                   .field("wfl", &wholecar::wfl)
                                   .field("wfr", &wholecar::wfr);
  return info;
}

}  // namespace gy
