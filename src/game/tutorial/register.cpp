/*
 * Adds the tutorial's component types to the registry the caller passes in.
 */
#include "game/tutorial/register.hpp"

#include "game/tutorial/ojig.hpp"
#include "game/tutorial/tut.hpp"

namespace gy {

void registerTutorialTypes(TypeRegistry& types) {
  types.add<TUT>();
  types.add<tutactivate>();
  types.add<OJig>();
}

}  // namespace gy
