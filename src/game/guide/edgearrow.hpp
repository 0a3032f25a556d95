#pragma once
// Points the way on the screen while the guide shows: a yellow arrow above the guide's target
// when it is on screen, and at the screen's edge, turned towards it, when it is not. The target
// is the tow truck whenever the player should get into it (before the first boarding, or on foot
// in a game resumed halfway round the tour), else the truck guide arrow's current look point,
// until the first sale ends the guide. While the tutorial's step-1 arrow hint is shown, that
// image is the pointer; otherwise the component's own, which hides while the camera is taken
// over (a showcase, an open panel, a paint job).

#include "platform/core/component.hpp"

namespace gy {

class Camera;
class towcar;
class player;

class edgearrow : public Component {
  GY_COMPONENT(edgearrow, Component)

 public:
  Ref<gy::towcar> truck;  // the truck with the guide arrow
  Ref<gy::player> hub;    // the player character's hub: on foot or in the truck
  NodeRef pointer;        // the arrow image, under the screen canvas
  NodeRef hintarrow;      // the tutorial's step-1 arrow hint
  float margin = 110.0f;  // layout pixels kept between the arrow's centre and the screen's edge
  float above = 150.0f;   // layout pixels above an on-screen target

  void start() override;
  void update() override;

  // The screen point (pixels, z the depth) lies in front of the camera and `inset` inside the
  // screen's edges.
  static bool onScreen(glm::vec3 screenPoint, glm::vec2 size, float inset);
  // Where an arrow for a screen point goes and its turn about the screen's normal (degrees, 0
  // pointing down), for a screen of `size` pixels keeping `inset` pixels from its edges.
  struct Placement {
    glm::vec2 at{0.0f};
    float degrees = 0.0f;
  };
  static Placement place(glm::vec3 screenPoint, glm::vec2 size, float inset, float above);

 private:
  Node* target() const;

  Ref<Camera> camera_;
  bool lastUsedHint_ = false;
  glm::vec3 hintHome_{0.0f};  // the step-1 hint's place in the layout, given back when it hides
};

}  // namespace gy
