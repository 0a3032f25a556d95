/*
 * Adds the navigation agent component to the registry it is handed.
 */
#include "platform/nav/nav.hpp"

#include "platform/core/reflect.hpp"

namespace gy {

void registerNavTypes(TypeRegistry& types) {
  types.add<NavMeshAgent>();
}

}  // namespace gy
