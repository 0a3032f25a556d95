#pragma once
// Counts the texels of the PaintSurface on the same node by colour: every paintable texel, and
// those counted red (see paint_surface.hpp). Both are 0 until the surface has laid itself out,
// and when the node has no surface. Scripts read both as the fields "red" and "total" (read
// only), so they can follow a paint job.

#include "platform/core/component.hpp"

namespace gy {

class ChannelCounter : public Component {
  GY_COMPONENT(ChannelCounter, Component)

 public:
  int total() const;
  int red() const;
  // Less than `share` of the texels still red: false while there are none to count.
  bool redBelow(double share) const { return redBelow(red(), total(), share); }
  static bool redBelow(int red, int total, double share) {
    return total > 0 && static_cast<double>(red) / static_cast<double>(total) < share;
  }
};

}  // namespace gy
