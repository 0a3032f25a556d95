#include "game/paint/checkcounter.hpp"

#include <algorithm>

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
  return ChannelCounter::redBelow(red, total, kPainted);
}

float checkcounter::primerLeft(int red, int total) {
  if (total <= 0) return 1.0f;
  const double share = static_cast<double>(red) / static_cast<double>(total);
  return static_cast<float>(std::clamp((share - kPainted) / (1.0 - kPainted), 0.0, 1.0));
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
