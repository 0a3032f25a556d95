#include "platform/physics/physics.hpp"

namespace gy {

void registerPhysicsTypes(TypeRegistry& types) {
  types.add<RigidBody>();
  types.add<Collider>();
  types.add<BoxCollider>();
  types.add<SphereCollider>();
  types.add<CapsuleCollider>();
}

}  // namespace gy
