#include "game/tutorial/register.hpp"

#include "game/tutorial/tut.hpp"

namespace gy {

void registerTutorialTypes(TypeRegistry& types) {
  types.add<TUT>();
}

}  // namespace gy
