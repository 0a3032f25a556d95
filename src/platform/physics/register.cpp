#include "platform/physics/physics.hpp"
#include "platform/physics/zone_call.hpp"

namespace gy {

void registerPhysicsTypes(TypeRegistry& types) {
  types.add<RigidBody>();
  types.add<Collider>();
  types.add<BoxCollider>();
  types.add<SphereCollider>();
  types.add<CapsuleCollider>();
  types.add<ZoneCall>();
  // Colliders piled at one spot pair with each other: Box2D's pair buffer overflows somewhere
  // above 20,000 of them. The whole factory holds a few hundred.
  types.limit(Collider::staticType(), kMaxSceneColliders);
}

}  // namespace gy
