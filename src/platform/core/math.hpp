#pragma once
// Math conventions of the whole game: y up, left-handed, +z forward, +x right.
// Euler angles are (x, y, z) in degrees, applied about z, then x, then y (q = qy * qx * qz).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gy {

inline constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

// Two points are the same when their squared distance is below 1e-10.
bool vecEqual(glm::vec3 a, glm::vec3 b);

// Moves `current` towards `target` by at most `maxDelta`, landing exactly on `target` in reach.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);

// lerp(a, b, t) with t clamped to 0..1.
glm::vec3 lerpClamped(glm::vec3 a, glm::vec3 b, float t);

// Spherical interpolation with the factor clamped to 0..1, along the shorter arc.
glm::quat slerpClamped(glm::quat a, glm::quat b, float t);

// The rotation whose forward (+z) points along `dir`, with `up` as up. A zero direction gives
// the identity.
glm::quat lookRotation(glm::vec3 dir, glm::vec3 up = kWorldUp);

// Euler degrees (x, y, z) to a rotation, applied about z, then x, then y.
glm::quat eulerToQuat(glm::vec3 degrees);

// The inverse of eulerToQuat, each angle in 0..360.
glm::vec3 quatToEuler(glm::quat q);

// The angle in degrees between two rotations, 0..180.
float angleBetween(glm::quat a, glm::quat b);

// Local +z and +x of a rotation, in the frame the rotation maps into.
glm::vec3 forwardOf(glm::quat q);
glm::vec3 rightOf(glm::quat q);

// A vector clamped to a length of at most `maxLength`.
glm::vec3 clampLength(glm::vec3 v, float maxLength);

}  // namespace gy
