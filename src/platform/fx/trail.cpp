/*
 * Samples the node's position into a queue as it moves and drops samples that have outlived their
 * time.
 */
#include "platform/fx/trail.hpp"

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

void TrailEmitter::describe(TypeBuilder<TrailEmitter>& t) {
  t.field("emitting", &TrailEmitter::emitting)
      .field("time", &TrailEmitter::time)
      .field("width", &TrailEmitter::width)
      .field("minVertexDistance", &TrailEmitter::minVertexDistance)
      .field("color", &TrailEmitter::color);
}

void TrailEmitter::update() {
  const double now = scene().clock().time();
  // Samples are in order of birth, so the loop can stop at the first young one.
  while (!points_.empty() && now - points_.front().born > time)
    points_.pop_front();
  if (!emitting) return;
  const glm::vec3 p = node().position();
  // Squared distances avoid a root: 0.1 compares as 0.01.
  const float minSq = minVertexDistance * minVertexDistance;
  if (points_.empty() ||
      glm::dot(p - points_.back().position, p - points_.back().position) >= minSq)
    points_.push_back({p, now});
}

}  // namespace gy
