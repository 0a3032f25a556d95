#include "platform/paintkit/channel_counter.hpp"

#include "platform/core/node.hpp"
#include "platform/paintkit/paint_surface.hpp"

namespace gy {

void ChannelCounter::describe(TypeBuilder<ChannelCounter>& t) {
  t.readOnly("red", &ChannelCounter::red).readOnly("total", &ChannelCounter::total);
}

int ChannelCounter::total() const {
  const PaintSurface* surface = node().getComponent<PaintSurface>();
  return surface ? surface->paintableTexels() : 0;
}

int ChannelCounter::red() const {
  const PaintSurface* surface = node().getComponent<PaintSurface>();
  return surface ? surface->redTexels() : 0;
}

}  // namespace gy
