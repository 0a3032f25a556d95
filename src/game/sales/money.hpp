#pragma once
// A flying bill: 0.8 s after its node is shown it flies to one unit above `main` at 20 units per
// second; there it hides, goes back to where it started and pays 40 into the balance. A bill
// therefore pays each time it is shown and arrives.

#include <glm/glm.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class money : public Component {
  GY_COMPONENT(money, Component)

 public:
  LevelLoader levelLoader;
  bool go = false;       // flying
  NodeRef main;          // the destination
  glm::vec3 fpos{0.0f};  // the local position it starts from

  void goon() { go = true; }

  void start() override;
  void onEnable() override;
  void update() override;
};

}  // namespace gy
