#pragma once
// A perspective camera on its node: it looks along the node's forward() (+z, left-handed, y up).
// Screen points are pixels from the bottom-left of the Screen (see screen.hpp); their z is the
// depth along the camera's forward, in world units.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Scene;

class Camera : public Component {
  GY_COMPONENT(Camera, Component)

 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  // The first active and enabled Camera on an active node tagged "MainCamera", in hierarchy
  // order, or nullptr. It looks through the cameras switched on, which the scene keeps: a scene
  // has one or two, so asking every frame costs next to nothing.
  static Camera* main(const Scene& scene);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Width over height of the scene's Screen (1080 / 1920 without one).
  float aspect() const;
  glm::vec3 worldToScreen(glm::vec3 world) const;
  // The world point at the screen point's x, y (pixels) and z (depth along the forward).
  glm::vec3 screenToWorld(glm::vec3 screenPointWithDepth) const;

  // For a renderer: world to view space (+z forward), and view to clip space with the depth
  // range -1..1 of OpenGL.
  glm::mat4 view() const;
  glm::mat4 projection() const;
};

// The core's own components: the camera.
void registerCoreTypes(TypeRegistry& types);

}  // namespace gy
