#pragma once
// A worker figure drawn from parts (legs, body, arms, head, hard hat) about 1.8 tall, its feet at
// the node's origin, facing +z. The pose swings the limbs in a walk cycle and holds the arms
// forward to carry.

#include <vector>

#include <glm/glm.hpp>

#include "render/draw_list.hpp"

namespace gy::render {

struct FigurePose {
  double time = 0.0;  // the scene's clock, seconds
  bool walking = false;
  bool running = false;
  bool carrying = false;
};

// Appends the figure's parts under `world` (the node's matrix), its shirt in `colour`.
void addFigure(DrawList& list, const glm::mat4& world, glm::vec3 colour, const FigurePose& pose);

}  // namespace gy::render
