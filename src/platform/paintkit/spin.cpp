/*
 * Turns the node by a share of degreesPerSecond matching the frame's time, so speed does not
 * depend on frame rate.
 */
#include "platform/paintkit/spin.hpp"

#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

void Spin::describe(TypeBuilder<Spin>& t) {
  t.field("degreesPerSecond", &Spin::degreesPerSecond);
}

void Spin::update() {
  node().rotateLocal(kWorldUp, degreesPerSecond * scene().clock().deltaTime());
}

}  // namespace gy
