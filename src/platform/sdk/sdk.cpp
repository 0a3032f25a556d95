#include "platform/sdk/sdk.hpp"

#include "platform/core/scene.hpp"

namespace gy {

void zembainit::describe(TypeBuilder<zembainit>& /*t*/) {}

void zembainit::live() {
  // A scene without an SDK (a test fixture, say) simply has nothing to set up.
  if (AdsSdk* sdk = scene().findService<AdsSdk>()) sdk->setUp();
}

void registerSdkTypes(TypeRegistry& types) {
  types.add<zembainit>();
}

}  // namespace gy
