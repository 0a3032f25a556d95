#pragma once
// What the player sees while a car turns in the paint booth: "Drag to paint" and a ring that
// empties as the primer goes, full at the start of the job and empty when the car counts as
// painted (see checkcounter). Both hide as the car rolls out.

#include "platform/core/component.hpp"

namespace gy {

class Image;
class spraymanager;

class painthint : public Component {
  GY_COMPONENT(painthint, Component)

 public:
  Ref<gy::spraymanager> line;  // the paint line
  NodeRef hint;                // shown during the job: the words and the ring
  Ref<Image> ring;             // the primer left, a radial fill

  void start() override;
  void update() override;
};

}  // namespace gy
