#pragma once
// The on-screen joystick. A press anywhere outside the UI shows the base and the knob at the
// press point; dragging moves the knob up to a fixed radius and steers the character: on foot it
// turns towards the stick and walks forward, faster the further the stick goes; in a vehicle the
// same stick pushes and turns the vehicle's body. Directions are relative to the main camera.
// Input is read each frame; movement is applied each physics step.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"

namespace gy {

class cameramovement;
class mechanic;
class Animator;
class Camera;
class Image;

class joystickmovement : public Component {
  GY_COMPONENT(joystickmovement, Component)

 public:
  NodeRef stick;   // the knob image
  NodeRef player;  // the character, carrying the player hub
  glm::vec3 pointA{0.0f};
  bool move = false;
  glm::vec3 dir{0.0f};
  NodeRef car;
  glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool one = false;
  glm::vec3 dirrot{0.0f};
  Ref<cameramovement> cam;
  Ref<gy::mechanic> mechanic;

  // Stick length in layout pixels at which the walk and run animations start.
  static constexpr float kWalkAbove = 5.0f;
  static constexpr float kRunAbove = 60.0f;
  static constexpr float kRadius = 90.0f;

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void showImages(bool on);
  void clearWalk();
  void setBool(const char* name, bool value);
  bool carrying() const;
  void drive(float step);
  void steerWheels(Node& car, float step);

  Ref<Camera> mainCamera_;  // found once at start
  Ref<Animator> animator_;  // the player's animation controller, found once at start
};

}  // namespace gy
