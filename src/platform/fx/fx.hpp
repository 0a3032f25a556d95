#pragma once
// Everything a renderer draws besides the overlay: meshes, trails and particle effects.

#include "platform/fx/particles.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/fx/trail.hpp"

namespace gy {
class TypeRegistry;
void registerFxTypes(TypeRegistry& types);
}  // namespace gy
