#pragma once
// The physics facility in one include: the world, rigid bodies and colliders.

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

#include <cstddef>

namespace gy {
class TypeRegistry;
// RigidBody and the colliders (Collider itself for selectors: it is abstract), with the most
// colliders one scene file may hold.
inline constexpr std::size_t kMaxSceneColliders = 4096;
void registerPhysicsTypes(TypeRegistry& types);
}  // namespace gy
