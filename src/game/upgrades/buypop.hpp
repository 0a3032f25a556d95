#pragma once
// A short pop of an upgrade panel's row when a purchase raises its level: the row swells a little
// and settles back, so the player sees the tap worked. It watches the row's level label; a label
// the panel rewrites as it opens (what changed while it was hidden) does not pop.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class Text;

class buypop : public Component {
  GY_COMPONENT(buypop, Component)

 public:
  Ref<Text> level;        // the row's level label
  float swell = 0.12f;    // the scale added at the top of the pop
  float seconds = 0.28f;  // the whole pop

  void onEnable() override;
  void update() override;

  // The scale factor `t` seconds into a pop that lasts `seconds`: 1 at both ends, 1 + swell
  // halfway.
  static float scaleAt(float t, float seconds, float swell);

 private:
  std::string last_;
  int settling_ = 0;   // frames since the panel showed that do not pop
  float age_ = -1.0f;  // seconds into the pop; negative when none runs
  glm::vec3 home_{1.0f};
  bool homeTaken_ = false;
};

}  // namespace gy
