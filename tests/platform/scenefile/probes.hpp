#pragma once
// Test-only components for the scene file tests: a field of every kind, a small class hierarchy,
// and references of every kind.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/node.hpp"
#include "platform/core/reflect.hpp"

namespace gy::test {

// A plain field of every kind.
class Gauge : public Component {
  GY_COMPONENT(Gauge, Component)

 public:
  bool on = false;
  int count = 7;
  float level = 0.5f;
  std::string label = "gauge";
  glm::vec3 offset{0.0f, 0.0f, 0.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<int> steps;
  std::vector<glm::vec3> points;

  int lives = 0;  // not reflected: counts live() calls
  void live() override { ++lives; }
};

// A base class and a class derived from it, for selectors and references by base name.
class Marker : public Component {
  GY_COMPONENT(Marker, Component)

 public:
  int id = 0;
};

class Lamp : public Marker {
  GY_COMPONENT(Lamp, Marker)

 public:
  float glow = 1.0f;
};

// References of every kind.
class Linker : public Component {
  GY_COMPONENT(Linker, Component)

 public:
  NodeRef target;
  NodeRef model;
  Ref<Gauge> gauge;
  Ref<Marker> marker;
  std::vector<NodeRef> route;
  std::vector<Ref<Gauge>> gauges;
};

// The registry a scene file of these tests may name.
void registerProbeTypes(TypeRegistry& types);

}  // namespace gy::test
