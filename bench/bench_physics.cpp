// One physics step of a busy factory floor: walls and machines, trigger zones, pushed characters
// and kinematic parts moved by code (a conveyor's load), with their trigger bookkeeping.

#include <benchmark/benchmark.h>

#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

namespace {

void PhysicsStepOfABusyFloor(benchmark::State& state) {
  gy::Scene scene;
  auto& world = scene.addService<gy::PhysicsWorld>();
  for (int i = 0; i < 300; ++i) {  // static walls and machines
    gy::Node& n = scene.createNode("machine");
    n.setPosition({float(i % 20) * 6.0f, 0.0f, float(i / 20) * 6.0f});
    n.addComponent<gy::BoxCollider>().size = {2.0f, 2.0f, 2.0f};
  }
  for (int i = 0; i < 40; ++i) {  // zones
    gy::Node& n = scene.createNode("zone");
    n.setPosition({float(i % 10) * 12.0f + 3.0f, 0.0f, float(i / 10) * 20.0f + 3.0f});
    auto& box = n.addComponent<gy::BoxCollider>();
    box.size = {4.0f, 1.0f, 4.0f};
    box.isTrigger = true;
  }
  std::vector<gy::RigidBody*> walkers;
  for (int i = 0; i < 50; ++i) {  // characters pushed about
    gy::Node& n = scene.createNode("walker");
    n.setPosition({float(i % 10) * 11.0f + 3.0f, 0.0f, float(i / 10) * 17.0f + 3.0f});
    walkers.push_back(&n.addComponent<gy::RigidBody>());
    n.addComponent<gy::CapsuleCollider>().radius = 0.4f;
  }
  std::vector<gy::Node*> parts;
  for (int i = 0; i < 100; ++i) {  // parts riding a conveyor, moved by code
    gy::Node& n = scene.createNode("part");
    n.setPosition({float(i) * 1.2f, 0.0f, 40.0f});
    n.addComponent<gy::RigidBody>().isKinematic = true;
    n.addComponent<gy::BoxCollider>().size = {0.8f, 0.5f, 0.8f};
    parts.push_back(&n);
  }
  scene.makeLive();
  int step = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < walkers.size(); ++i)
      walkers[i]->addForce({(i % 2 ? 1.0f : -1.0f) * 5.0f, 0.0f, 3.0f},
                           gy::ForceMode::Acceleration);
    for (gy::Node* p : parts)
      p->setPosition(p->position() + glm::vec3(0.04f, 0.0f, 0.0f));
    world.run(scene);
    ++step;
  }
  benchmark::DoNotOptimize(step);
}
BENCHMARK(PhysicsStepOfABusyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
