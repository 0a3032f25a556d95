#pragma once
// Particle effects and trails as the world renderer draws them, computed on the CPU.
//
// An effect is a burst of particles whose paths come from a hash of the node's name, the play
// count and the particle's number, so the same frame of the same game looks the same every time;
// the elapsed time moves them along. A looping effect keeps emitting: each particle starts over
// when its life ends. Looks by effect name: "coins" (gold discs thrown up), "exhaust" (grey smoke
// backwards from the node), "puff" (a white ring of smoke), "spark" (orange sparks); any other
// name is a puff.
//
// A trail is a strip of the emitter's width lying flat on the floor through its points, oldest
// first, on to the node; it fades out with the points' age.

#include <glm/glm.hpp>

#include "render/draw_list.hpp"

namespace gy {
class ParticleEffect;
class TrailEmitter;
}  // namespace gy

namespace gy::render {

void addEffect(DrawList& list, const ParticleEffect& effect);
void addTrail(DrawList& list, const TrailEmitter& trail, double now);

}  // namespace gy::render
