#pragma once
// A trail left behind the node while `emitting` is set (tire marks, say). Each frame the emitter
// samples the node's world position once it has moved `minVertexDistance` from the last sample,
// and drops samples older than `time` seconds. A renderer draws a strip of `width` through the
// samples, oldest first, and on to the node's current position.

#include <deque>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class TrailEmitter : public Component {
  GY_COMPONENT(TrailEmitter, Component)

 public:
  bool emitting = true;
  float time = 0.5f;  // seconds a sample lives
  float width = 0.2f;
  float minVertexDistance = 0.1f;
  glm::vec3 color{1.0f};

  struct Point {
    glm::vec3 position;
    double born;  // game time
  };
  // Oldest first. Valid until the next frame update.
  const std::deque<Point>& points() const { return points_; }
  void clear() { points_.clear(); }

  void update() override;
  void onDisable() override { clear(); }

 private:
  std::deque<Point> points_;
};

}  // namespace gy
