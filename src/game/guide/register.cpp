#include "game/guide/register.hpp"

#include "game/guide/edgearrow.hpp"
#include "game/guide/guidehint.hpp"

namespace gy {

void registerGuideTypes(TypeRegistry& types) {
  types.add<guidehint>();
  types.add<edgearrow>();
}

}  // namespace gy
