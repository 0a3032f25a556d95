#include "platform/core/math.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace gy {

bool vecEqual(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
  const glm::vec3 d = target - current;
  const float distSq = glm::dot(d, d);
  if (distSq == 0.0f || (maxDelta >= 0.0f && distSq <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(distSq) * maxDelta;
}

glm::vec3 lerpClamped(glm::vec3 a, glm::vec3 b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::quat slerpClamped(glm::quat a, glm::quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

glm::quat lookRotation(glm::vec3 dir, glm::vec3 up) {
  const float len = glm::length(dir);
  if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  dir /= len;
  // Looking straight along `up` leaves the right axis undefined: fall back to world forward.
  if (glm::length(glm::cross(up, dir)) < 1e-6f) up = std::abs(dir.z) < 0.9f ? kForward : kRight;
  return glm::normalize(glm::quatLookAtLH(dir, up));
}

glm::quat eulerToQuat(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

namespace {
float wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0.0f) w += 360.0f;
  if (w >= 360.0f - 1e-4f) w = 0.0f;
  return w;
}
}  // namespace

glm::vec3 quatToEuler(glm::quat q) {
  // R = Ry * Rx * Rz; element (row 1, column 2) is -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r12 = m[2][1];  // glm is column-major: m[column][row]
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole turn about y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

float angleBetween(glm::quat a, glm::quat b) {
  // atan2 of the relative rotation stays precise near zero, where acos of a dot product does not.
  const glm::quat r = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  const float s = glm::length(glm::vec3(r.x, r.y, r.z));
  return glm::degrees(2.0f * std::atan2(s, std::abs(r.w)));
}

glm::vec3 forwardOf(glm::quat q) {
  return q * kForward;
}
glm::vec3 rightOf(glm::quat q) {
  return q * kRight;
}

glm::vec3 clampLength(glm::vec3 v, float maxLength) {
  const float len = glm::length(v);
  if (len <= maxLength || len == 0.0f) return v;
  return v * (maxLength / len);
}

}  // namespace gy
