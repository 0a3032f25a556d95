/*
 * Adds the kit's five component types to the caller's registry in one call.
 */
#include "platform/paintkit/paintkit.hpp"

namespace gy {

void registerPaintTypes(TypeRegistry& types) {
  types.add<PaintSurface>();
  types.add<ChannelCounter>();
  types.add<MeshCollider>();
  types.add<SprayBrush>();
  types.add<Spin>();
}

}  // namespace gy
