#pragma once
// A wobble that catches the eye: a sine swing of the node's local position, rotation and scale
// around the pose it had when the component started. With the defaults only the scale swings,
// 1 % either way at 10 radians a second, y against x and z. Each swing that is on overwrites its
// property every frame; the phases run on whether their swing is on or not, so one switched on
// later picks up mid-swing.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"

namespace gy {

class OJig : public Component {
  GY_COMPONENT(OJig, Component)

 public:
  float power = 0.1f;
  bool jigPosition = true;
  glm::vec3 positionJigAmount{0.0f};
  float positionFrequency = 10.0f;  // radians a second
  float positionTime = 0.0f;
  bool jigRotation = true;
  glm::vec3 rotationJigAmount{0.0f};  // Euler degrees at full swing
  float rotationFrequency = 10.0f;
  float rotationTime = 0.0f;
  bool jigScale = true;
  glm::vec3 scaleJigAmount{0.1f, -0.1f, 0.1f};
  float scaleFrequency = 10.0f;
  float scaleTime = 0.0f;
  glm::vec3 basePosition{0.0f};
  glm::quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 baseScale{1.0f};

  // A phase is brought back by whole turns once it passes this many radians (about ten minutes
  // at 10 a second), so a float phase never grows coarse in a long game.
  static constexpr float kPhaseWrap = 1024.0f * 6.28318530718f;

  void start() override;
  void update() override;
};

}  // namespace gy
