#pragma once
// A second coverage watcher, for a show car with separate doors and bonnet: once less than 63 %
// of it shows red, its spin stops, its body takes the materials `main1` and its doors and bonnet
// `main`, the watcher switches itself off and the car's animation controller gets the trigger
// "end". It touches neither the paint line nor the money. No car of the factory carries it.

#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace gy {

class ChannelCounter;
class Renderer;

class counterforads : public Component {
  GY_COMPONENT(counterforads, Component)

 public:
  Ref<ChannelCounter> p3DChannel;  // the kit's counter on this node (found at start if unset)
  std::string main;                // the doors' and bonnet's material once painted
  std::vector<std::string>
      main1;  // the body's materials once painted (its renderer takes the first)
  Ref<Renderer> doorl, doorr, bonnet;

  void start() override;
  void update() override;
};

}  // namespace gy
