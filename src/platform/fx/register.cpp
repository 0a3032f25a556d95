/*
 * Registers the drawing components so that scene files can name them.
 */
#include "platform/fx/fx.hpp"

namespace gy {

void registerFxTypes(TypeRegistry& types) {
  types.add<Renderer>();
  types.add<SkinnedRenderer>();
  types.add<TrailEmitter>();
  types.add<ParticleEffect>();
}

}  // namespace gy
