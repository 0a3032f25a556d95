#pragma once
// A paint car's coverage watcher, on the car's mesh node beside the painting kit's surface and
// channel counter. While the car turns in the booth, once less than 54 % of the car still shows
// the red base coat, the job ends: the car's mesh collider goes off, it gets its finished
// material `main`, the watcher switches itself off, and the paint line hides the nozzle, sends
// the car out and pays. A counter that has counted nothing yet is not read. The watcher acts only
// while its car turns in the booth: not while it rolls in or out.

#include <string>

#include "platform/core/component.hpp"

namespace gy {

class ChannelCounter;

class checkcounter : public Component {
  GY_COMPONENT(checkcounter, Component)

 public:
  Ref<ChannelCounter> p3DChannel;  // the kit's counter on this node (found at start if unset)
  std::string main;                // the material of the painted car

  void start() override;
  void update() override;

  // Painted enough: less than kPainted of the counted texels red; never while nothing is counted.
  static constexpr double kPainted = 0.54;
  static bool painted(int red, int total);
  // How much of the primer is still to cover before the car counts as painted, 1 to 0 (1 while
  // nothing is counted).
  static float primerLeft(int red, int total);
};

}  // namespace gy
