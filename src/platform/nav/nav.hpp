#pragma once
// The navigation facility in one include: the world (mesh, crowd, path queries) and the agent.

#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_world.hpp"

namespace gy {
class TypeRegistry;
// NavMeshAgent.
void registerNavTypes(TypeRegistry& types);
}  // namespace gy
