#include "platform/core/camera.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"

namespace gy {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip);
}

namespace {
// Whether `a`'s camera comes before `b`'s in hierarchy order, a node's components in their order.
bool comesFirst(const Camera& a, const Camera& b) {
  const Node& na = a.node();
  const Node& nb = b.node();
  if (&na != &nb) return inHierarchyOrder(na, nb);
  for (const auto& c : na.components())
    if (c.get() == &a || c.get() == &b) return c.get() == &a;
  return false;
}

// A point exactly in the camera's plane has no screen position; nudge it off the plane.
float offPlane(float depth) {
  constexpr float kMin = 1e-6f;
  return std::abs(depth) < kMin ? (depth < 0.0f ? -kMin : kMin) : depth;
}
}  // namespace

Camera* Camera::main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* cam : scene.cameras())
    if (cam->node().compareTag("MainCamera") && (!first || comesFirst(*cam, *first))) first = cam;
  return first;
}

void Camera::onEnable() {
  scene().cameraOn(*this);
}
void Camera::onDisable() {
  scene().cameraOff(*this);
}
void Camera::onDestroy() {
  scene().cameraOff(*this);
}

float Camera::aspect() const {
  const glm::vec2 size = Screen::sizeOf(scene());
  return size.x / size.y;
}

// Both conversions use the same pinhole model as projection(): a view-space point (x, y, z)
// lands at ndc = (x, y) / (z * tan(fov / 2) * (aspect, 1)).

glm::vec3 Camera::worldToScreen(glm::vec3 world) const {
  const glm::vec2 size = Screen::sizeOf(scene());
  const glm::vec3 v = glm::inverse(node().rotation()) * (world - node().position());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float z = offPlane(v.z);
  const glm::vec2 ndc{v.x / (z * tanHalf * (size.x / size.y)), v.y / (z * tanHalf)};
  return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, v.z};
}

glm::vec3 Camera::screenToWorld(glm::vec3 p) const {
  const glm::vec2 size = Screen::sizeOf(scene());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec2 ndc{p.x / size.x * 2.0f - 1.0f, p.y / size.y * 2.0f - 1.0f};
  const glm::vec3 v{ndc.x * p.z * tanHalf * (size.x / size.y), ndc.y * p.z * tanHalf, p.z};
  return node().position() + node().rotation() * v;
}

glm::mat4 Camera::view() const {
  const glm::mat4 world =
      glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::projection() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

void registerCoreTypes(TypeRegistry& types) {
  types.add<Camera>();
}

}  // namespace gy
