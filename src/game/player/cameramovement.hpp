#pragma once
// The camera rig on the main camera: a soft follow of the character on foot, a hard lock on the
// driven vehicle, and short scripted glides (showcases, the painting move) that take the camera
// over. While it is taken over, `inmotion` is set and the joystick is off.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Camera;

class cameramovement : public Component {
  GY_COMPONENT(cameramovement, Component)

 public:
  glm::vec3 offset{0.0f};
  glm::vec3 caroffset{0.0f};
  NodeRef target;
  NodeRef target1;
  glm::vec3 desiredposition{0.0f};
  bool drive = false;
  bool inmotion = false;
  bool sellmo = false;
  bool sellmo1 = false;
  bool matup = false;
  bool manageup = false;
  bool paintup = false;
  bool painting = false;
  glm::vec3 sellmopos{0.0f};
  glm::vec3 sellmopos1{0.0f};
  glm::vec3 materialsup{0.0f};
  glm::vec3 manage{0.0f};
  glm::vec3 paintups{0.0f};
  glm::vec3 paintoff{0.0f};
  NodeRef selltext;
  NodeRef matuptext;
  NodeRef managetext;
  NodeRef painttext;

  void start() override;
  void fixedUpdate() override;

  void selltut();
  void selltut1();
  void selltutoff();
  void materials();
  void matoff();
  void managers();
  void manageoff();
  void painter();
  void painteroff();
  void gopaint();
  void gopaintoff();

  // The rig on the scene's main camera, or null.
  static cameramovement* onMainCamera(const Scene& scene);

 private:
  // A showcase sets inmotion and its flag, shows its text and ends by the delayed call `end`.
  void beginShowcase(bool& flag, NodeRef text, void (cameramovement::*end)(), float seconds);
  void endShowcase(bool& flag, NodeRef text);
};

// Keeps its node facing the main camera.
class cameralook : public Component {
  GY_COMPONENT(cameralook, Component)

 public:
  void update() override;

 private:
  Ref<Camera> camera_;  // the main camera, found at the first update
};

}  // namespace gy
