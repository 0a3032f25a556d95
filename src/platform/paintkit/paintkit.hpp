#pragma once
// The painting kit: a paintable texture on a node's mesh, its channel counter, the mesh collider
// that ray casts find, the spray brush on the nozzle and the spin of the paint booth's turntable.

#include "platform/paintkit/channel_counter.hpp"
#include "platform/paintkit/mesh_collider.hpp"
#include "platform/paintkit/paint_surface.hpp"
#include "platform/paintkit/spin.hpp"
#include "platform/paintkit/spray_brush.hpp"

namespace gy {
class TypeRegistry;
void registerPaintTypes(TypeRegistry& types);
}  // namespace gy
