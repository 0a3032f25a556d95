#pragma once
// The physics facility in one include: the world, rigid bodies and colliders.

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy {
class TypeRegistry;
// RigidBody and the colliders (Collider itself for selectors: it is abstract).
void registerPhysicsTypes(TypeRegistry& types);
}  // namespace gy
