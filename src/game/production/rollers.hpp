#pragma once
// The four feeder rollers beside the main conveyor, for now as the carriers and the generators
// see them: a stack of parts of one kind (children of the roller's node after its own children),
// its counter, the slot of the next part (the anchor's local position plus `height` times
// `numheight`) and `rollon`, which a carrier clears while it unloads. Feeding the line comes with
// the conveyor.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class chassisroller : public Component {
  GY_COMPONENT(chassisroller, Component)

 public:
  NodeRef chassis;  // stack anchor
  int numheight = 0;
  int chassisadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
};

class tiresroller : public Component {
  GY_COMPONENT(tiresroller, Component)

 public:
  NodeRef tires;  // stack anchor
  int numheight = 0;
  int tiresadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
};

class enginesroller : public Component {
  GY_COMPONENT(enginesroller, Component)

 public:
  NodeRef engines;  // stack anchor
  int numheight = 0;
  int enginesadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
};

class carbodyroller : public Component {
  GY_COMPONENT(carbodyroller, Component)

 public:
  NodeRef carbody;  // stack anchor
  int numheight = 0;
  int carbodyadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
};

}  // namespace gy
