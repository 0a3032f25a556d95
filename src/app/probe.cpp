/*
 * Builds a small fixed scene from JSON text on an in-memory store, sets a crate sliding and a
 * walker walking, runs 180 frames and returns the resulting poses and a planned path as one JSON
 * line. No save file, clock or input from outside enters into it.
 */
#include "app/probe.hpp"

#include <cstdio>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/node.hpp"
#include "platform/core/screen.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

namespace {

// The pillar covers x from -1 to 1 and z from -7 to -5, so the straight line from the walker at
// (-5, -6) to its goal at (5, -6.5) runs through it and a path has to bend. engineProbe looks
// nodes up by these names and dereferences the result, so renaming one here means renaming it
// there.
constexpr const char* kScene = R"({"nodes": [
  {"name": "wall", "localPosition": [4, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 10]}]},
  {"name": "pillar", "localPosition": [0, 1, -6], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "corner", "localPosition": [-9, 1, -11], "components": [{"type": "BoxCollider", "size": [1, 2, 1]}]},
  {"name": "crate", "localPosition": [-4, 0, 0.3], "localRotation": [0, 20, 0],
   "components": [{"type": "RigidBody", "mass": 10, "drag": 0.4, "angularDrag": 0.6},
                  {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}]},
  {"name": "box", "localPosition": [0.5, 0, 0.1],
   "components": [{"type": "RigidBody", "mass": 4, "drag": 1},
                  {"type": "BoxCollider", "size": [1.2, 1, 0.8], "center": [0, 0.5, 0]}]},
  {"name": "walker", "localPosition": [-5, 0, -6], "components": [{"type": "NavMeshAgent"}]}
]})";

std::string number(float v) {
  char text[32];
  // Nine significant digits are enough to tell any two different floats apart.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

std::string floorPoint(glm::vec3 p) {
  return "[" + number(p.x) + ", " + number(p.z) + "]";
}

std::string pose(const Node& n) {
  const glm::vec3 p = n.position();
  return "[" + number(p.x) + ", " + number(p.z) + ", " + number(n.eulerAngles().y) + "]";
}

}  // namespace

std::string engineProbe() {
  prefs::MemoryStore store{keyTable()};
  auto scene = loadWorldText(kScene, "probe", store, Screen::kDefaultSize);
  Node& crate = *scene->findByName("crate");
  crate.getComponent<RigidBody>()->setVelocity({9.0f, 0.0f, 0.4f});
  crate.getComponent<RigidBody>()->setAngularVelocity({0.0f, 2.5f, 0.0f});
  const glm::vec3 goal{5.0f, 0.0f, -6.5f};
  scene->findByName("walker")->getComponent<NavMeshAgent>()->setDestination(goal);
  // Planned from the walker's starting point before any frame runs, so the result doesn't depend
  // on how far the walker gets.
  const NavPath path = scene->service<NavWorld>().findPath({-5.0f, 0.0f, -6.0f}, goal);
  for (int frame = 0; frame < 180; ++frame)
    scene->runFrame(1.0f / 60.0f);

  std::string out = "{\"crate\": " + pose(crate) + ", \"box\": " + pose(*scene->findByName("box")) +
                    ", \"walker\": " + pose(*scene->findByName("walker")) + ", \"path\": [";
  for (std::size_t i = 0; i < path.points.size(); ++i)
    out += (i ? ", " : "") + floorPoint(path.points[i]);
  out += "]}";
  return out;
}

}  // namespace gy
