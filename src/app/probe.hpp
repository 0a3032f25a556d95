#pragma once
// What the engine computes for a fixed little scene, to hold one build of the game against
// another (the desktop's against the browser's, whose physics and navigation libraries are built
// from other sources by another compiler): a box slid into a wall and a second box, spinning on
// the floor, and a walker that goes round a pillar, each after three seconds of 1/60 s frames;
// and the path planned round the pillar. One line of JSON, every number with all the digits of
// its float, so that two builds agree when and only when they compute the same bits.

#include <string>

namespace gy {

std::string engineProbe();

}  // namespace gy
