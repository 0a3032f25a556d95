/*
 * Swings a node's local position, rotation and scale around the pose captured in start(). Each
 * update() moves three independent phases on by frame time times frequency, wraps them in
 * advance(), and writes the base offset by amount times sine times power for each swing that is
 * on. Since the writes start from the stored base and not from the current pose, rounding errors
 * do not pile up in the node.
 */
#include "game/tutorial/ojig.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace gy {

namespace {

// The phase moved on by `step`, less whole turns once it is past the wrap bound (in double, so
// the turns taken off leave the swing where it was).
float advance(float phase, float step) {
  const float next = phase + step;
  // The bound is 1024 turns, about 6433.98 radians, so a phase of 6435 comes back as about 1.02.
  // The absolute value lets a negative frequency wrap too.
  if (std::abs(next) < OJig::kPhaseWrap) return next;
  return static_cast<float>(std::fmod(static_cast<double>(next), 2.0 * std::numbers::pi));
}

}  // namespace

void OJig::describe(TypeBuilder<OJig>& t) {
  t.field("power", &OJig::power)
      .field("jigPosition", &OJig::jigPosition)
      .field("positionJigAmount", &OJig::positionJigAmount)
      .field("positionFrequency", &OJig::positionFrequency)
      .field("positionTime", &OJig::positionTime)
      .field("jigRotation", &OJig::jigRotation)
      .field("rotationJigAmount", &OJig::rotationJigAmount)
      .field("rotationFrequency", &OJig::rotationFrequency)
      .field("rotationTime", &OJig::rotationTime)
      .field("jigScale", &OJig::jigScale)
      .field("scaleJigAmount", &OJig::scaleJigAmount)
      .field("scaleFrequency", &OJig::scaleFrequency)
      .field("scaleTime", &OJig::scaleTime)
      .field("basePosition", &OJig::basePosition)
      .field("baseRotation", &OJig::baseRotation)
      .field("baseScale", &OJig::baseScale);
}

void OJig::start() {
  basePosition = node().localPosition();
  baseRotation = node().localRotation();
  baseScale = node().localScale();
}

void OJig::update() {
  const float dt = scene().clock().deltaTime();
  positionTime = advance(positionTime, dt * positionFrequency);
  rotationTime = advance(rotationTime, dt * rotationFrequency);
  scaleTime = advance(scaleTime, dt * scaleFrequency);
  Node& self = node();
  if (jigPosition)
    self.setLocalPosition(basePosition + positionJigAmount * std::sin(positionTime) * power);
  // Multiplied on the right, the swing turns about the axes of the base pose, not the parent's.
  if (jigRotation)
    self.setLocalRotation(baseRotation *
                          eulerToQuat(rotationJigAmount * std::sin(rotationTime) * power));
  if (jigScale) self.setLocalScale(baseScale + scaleJigAmount * std::sin(scaleTime) * power);
}

}  // namespace gy
