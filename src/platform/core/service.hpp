#pragma once
// An engine facility owned by the scene (physics world, input, overlay, preference store...).
// The frame loop calls its hooks at fixed moments; see Scene::runFrame for the order.

namespace gy {

class Scene;

class Service {
 public:
  virtual ~Service() = default;
  // Before anything else in the frame (input latches its edges here).
  virtual void beginFrame(Scene& /*scene*/) {}
  // Each physics step, after the components' fixed updates.
  virtual void physicsStep(Scene& /*scene*/, float /*dt*/) {}
  // After the delayed calls, last thing of the frame before retired nodes are recycled.
  virtual void endFrame(Scene& /*scene*/) {}
};

}  // namespace gy
