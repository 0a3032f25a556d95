#pragma once
// Small floor scenes for the physics tests, and a component that writes down the trigger and
// contact callbacks its node receives: "<step> <node> <event> <other collider's node>".

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

namespace gy::test {

class Listener : public Component {
  GY_COMPONENT(Listener, Component)

 public:
  std::vector<std::string>* journal = nullptr;
  // Runs after each callback is written down, to let a test act from inside the events.
  std::function<void(Listener&, const std::string& event, Collider& other)> then;

  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerStay(Collider& other) override { note("stay", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }
  void onContactBegin(Collider& other) override { note("begin", other); }
  void onContactEnd(Collider& other) override { note("end", other); }

 private:
  void note(const std::string& event, Collider& other) {
    const auto step = scene().service<PhysicsWorld>().stepCount();
    journal->push_back(std::to_string(step) + " " + node().name() + " " + event + " " +
                       other.node().name());
    if (then) then(*this, event, other);
  }
};

inline void Listener::describe(TypeBuilder<Listener>& /*t*/) {}

// A scene with the physics world, and helpers to fill and run it.
struct Floor {
  static constexpr float kFrame = 1.0f / 60.0f;

  std::vector<std::string> journal;  // outlives the scene
  Scene scene;
  PhysicsWorld& world = scene.addService<PhysicsWorld>();

  Node& node(const std::string& name, glm::vec3 position) {
    Node& n = scene.createNode(name);
    n.setPosition(position);
    return n;
  }
  Node& child(const std::string& name, glm::vec3 localPosition, Node& parent) {
    Node& n = scene.createNode(name, &parent);
    n.setLocalPosition(localPosition);
    return n;
  }
  Listener& listen(Node& n) {
    auto& l = n.addComponent<Listener>();
    l.journal = &journal;
    return l;
  }
  BoxCollider& box(Node& n, glm::vec3 size, bool trigger = false) {
    auto& c = n.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  SphereCollider& sphere(Node& n, float radius, bool trigger = false) {
    auto& c = n.addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }
  RigidBody& body(Node& n, bool kinematic, float mass = 1.0f) {
    auto& rb = n.addComponent<RigidBody>();
    rb.isKinematic = kinematic;
    rb.mass = mass;
    return rb;
  }

  // Runs frames of 1/60 s until the world has taken one more physics step (steps come every
  // 0.02 s, so some frames take none).
  void step() {
    const auto before = world.stepCount();
    while (world.stepCount() == before)
      scene.runFrame(kFrame);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i)
      step();
  }
  std::uint64_t now() const { return world.stepCount(); }
  // The journal lines of one step, without the step number.
  std::vector<std::string> at(std::uint64_t step) const {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(step) + " ";
    for (const auto& line : journal)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
};

struct FloorScene : Floor, ::testing::Test {};

using Lines = std::vector<std::string>;

// "b3" for ("b", 3).
inline std::string numbered(const char* prefix, std::size_t i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

}  // namespace gy::test
