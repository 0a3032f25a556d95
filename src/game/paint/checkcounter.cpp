#include "game/paint/checkcounter.hpp"

#include "game/paint/spraymanager.hpp"
#include "platform/core/node.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/channel_counter.hpp"
#include "platform/paintkit/mesh_collider.hpp"

namespace gy {

void checkcounter::describe(TypeBuilder<checkcounter>& t) {
  t.field("p3DChannel", &checkcounter::p3DChannel).field("main", &checkcounter::main);
}

bool checkcounter::painted(int red, int total) {
  constexpr double kPainted = 0.54;  // below this share of red texels the car is painted
  return ChannelCounter::redBelow(red, total, kPainted);
}

void checkcounter::start() {
  if (!p3DChannel) p3DChannel = node().getComponent<ChannelCounter>();
}

void checkcounter::update() {
  const ChannelCounter* counter = p3DChannel.get();
  if (!counter || !painted(counter->red(), counter->total())) return;
  spraymanager* line = node().getComponentInParent<spraymanager>();
  // Only the car turning in the booth: a finish while it rolls would empty the line under it.
  const Node* car = line ? line->selected.get() : nullptr;
  if (!car || !line->rotateon || (&node() != car && !node().isDescendantOf(*car))) return;
  if (MeshCollider* collider = node().getComponent<MeshCollider>()) collider->setEnabled(false);
  if (Renderer* r = node().getComponent<Renderer>()) r->material = main;
  setEnabled(false);
  setActive(line->spray, false);
  line->rotateon = false;
  line->finished = true;
  line->givemoney();
}

}  // namespace gy
