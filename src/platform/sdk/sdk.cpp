#include "platform/sdk/sdk.hpp"

#include "platform/core/scene.hpp"

namespace gy {

const TypeInfo& zembainit::staticType() {
  static const TypeInfo info = TypeBuilder<zembainit>("zembainit").base<Component>();
  return info;
}

void zembainit::live() {
  // A scene without an SDK (a test fixture, say) simply has nothing to set up.
  if (AdsSdk* sdk = scene().findService<AdsSdk>()) sdk->setUp();
}

}  // namespace gy
