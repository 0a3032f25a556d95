#include "render/effects.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include <glm/gtc/constants.hpp>

#include "platform/core/node.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/trail.hpp"

namespace gy::render {

namespace {

struct Look {
  std::string_view name;
  int count;
  glm::vec4 colour;
  float size, grow;  // edge length at birth, and how many times that it adds over its life
  float life;        // seconds
  float speed;       // metres a second at birth
  glm::vec3 axis;    // in the node's frame: where the particles head on average
  float spread;      // 0 along the axis only .. 1 any direction of the half space
  float gravity;     // metres a second squared, down; negative rises
  float shape;       // see Billboard
};

constexpr Look kLooks[] = {
    {"coins",
     14,
     {1.0f, 0.82f, 0.16f, 1.0f},
     0.26f,
     0.0f,
     1.1f,
     5.0f,
     {0, 1, 0},
     0.45f,
     9.0f,
     1.0f},
    {"exhaust",
     12,
     {0.42f, 0.43f, 0.46f, 0.55f},
     0.3f,
     2.5f,
     1.2f,
     1.4f,
     {0, 0.35f, -1},
     0.3f,
     -0.6f,
     0.0f},
    {"puff",
     16,
     {0.96f, 0.96f, 0.96f, 0.8f},
     0.5f,
     2.0f,
     0.9f,
     2.4f,
     {0, 0.15f, 0},
     1.0f,
     -0.4f,
     0.0f},
    {"spark", 16, {1.0f, 0.62f, 0.15f, 1.0f}, 0.15f, 0.0f, 0.6f, 5.5f, {0, 1, 0}, 0.8f, 9.0f, 1.0f},
    // A wrecked car's engine smoke: dark, slow, rising and spreading.
    {"smoke",
     14,
     {0.22f, 0.22f, 0.24f, 0.6f},
     0.3f,
     3.0f,
     1.8f,
     1.1f,
     {0, 1, 0},
     0.35f,
     -0.5f,
     0.0f},
    // The paint nozzle's mist, sprayed along the camera's look at the booth.
    {"spray",
     26,
     {0.3f, 0.55f, 1.0f, 0.55f},
     0.1f,
     2.5f,
     0.4f,
     6.0f,
     {0, -0.77f, 0.64f},
     0.18f,
     0.0f,
     0.0f},
    // A repaired car's cheer: a burst of green sparkles.
    {"happy", 20, {0.45f, 0.95f, 0.4f, 1.0f}, 0.22f, 0.0f, 0.9f, 4.5f, {0, 1, 0}, 0.9f, 6.0f, 1.0f},
};

const Look& lookOf(std::string_view name) {
  for (const Look& look : kLooks)
    if (look.name == name) return look;
  return kLooks[2];
}

// A well-mixed 32-bit hash (the finaliser of MurmurHash3) and numbers in 0..1 from it.
std::uint32_t mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}
float unit(std::uint32_t seed, std::uint32_t k) {
  return float(mix(seed ^ mix(k + 0x9e3779b9u)) >> 8) / float(1u << 24);
}
std::uint32_t hashName(std::string_view s) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : s)
    h = (h ^ std::uint8_t(c)) * 16777619u;
  return h;
}

}  // namespace

void addEffect(DrawList& list, const ParticleEffect& effect) {
  if (!effect.isPlaying()) return;
  const Look& look = lookOf(effect.effect);
  const Node& node = effect.node();
  const glm::vec3 origin = node.position();
  const glm::quat turn = node.rotation();
  const glm::vec3 axis = glm::normalize(turn * look.axis);
  // Two directions across the axis, for spreading the particles round it.
  const glm::vec3 across = glm::normalize(
      glm::cross(axis, std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
  const glm::vec3 across2 = glm::cross(axis, across);
  const std::uint32_t seed = mix(hashName(node.name()) ^ mix(std::uint32_t(effect.playCount())));
  const float life =
      effect.looping ? look.life : std::min(look.life, std::max(effect.duration, 0.05f));

  for (int i = 0; i < look.count; ++i) {
    const auto k = std::uint32_t(i) * 8u;
    const float lifeHere = life * (0.7f + 0.3f * unit(seed, k));
    float t = effect.elapsed() - 0.15f * life * unit(seed, k + 1);  // births spread a little
    if (effect.looping)
      t = std::fmod(effect.elapsed() + lifeHere * float(i) / float(look.count), lifeHere);
    if (t < 0.0f || t >= lifeHere) continue;
    const float around = glm::two_pi<float>() * unit(seed, k + 2);
    const float tilt = look.spread * unit(seed, k + 3);
    const glm::vec3 dir = glm::normalize(
        axis * (1.0f - tilt) + (across * std::cos(around) + across2 * std::sin(around)) * tilt);
    const float speed = look.speed * (0.6f + 0.4f * unit(seed, k + 4));
    const glm::vec3 at = origin + dir * speed * t + glm::vec3(0, -0.5f * look.gravity * t * t, 0);
    const float age = t / lifeHere;
    glm::vec4 colour = look.colour;
    colour.a *= 1.0f - age * age;
    list.billboards.push_back({at, look.size * (1.0f + look.grow * age), colour, look.shape});
  }
}

void addTrail(DrawList& list, const TrailEmitter& trail, double now) {
  const auto& points = trail.points();
  if (points.empty()) return;
  const float life = std::max(trail.time, 1e-3f);
  const float half = trail.width * 0.5f;
  const auto alphaAt = [&](double born) {
    return 0.6f * glm::clamp(1.0f - float(now - born) / life, 0.0f, 1.0f);
  };
  const auto edge = [&](glm::vec3 from, glm::vec3 to) {
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), to - from);
    const float l = glm::length(side);
    return l > 1e-5f ? side * (half / l) : glm::vec3(0);
  };
  // The points, then the node where the trail ends now.
  std::vector<std::pair<glm::vec3, float>> path;
  for (const auto& p : points)
    path.push_back({p.position, alphaAt(p.born)});
  path.push_back({trail.node().position(), alphaAt(now)});
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const auto [a, fa] = path[i];
    const auto [b, fb] = path[i + 1];
    const glm::vec3 s = edge(a, b);
    if (s == glm::vec3(0)) continue;
    const glm::vec3 lift{0, 0.04f, 0};  // over the ground's shadows (see scene_renderer.cpp)
    const glm::vec4 ca{trail.color, fa}, cb{trail.color, fb};
    const TrailVertex quad[6] = {{a - s + lift, ca}, {a + s + lift, ca}, {b + s + lift, cb},
                                 {a - s + lift, ca}, {b + s + lift, cb}, {b - s + lift, cb}};
    list.trails.insert(list.trails.end(), std::begin(quad), std::end(quad));
  }
}

}  // namespace gy::render
