// The physics world's costs: one step of a busy factory floor, a frame of a floor tiled with
// copies of the factory's walls, machines, player and cart, and the teardown of such a floor.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// [SECTION] A tiled factory floor

// One copy of the factory floor's physical content, as the scene file lays it out: four walls
// and three machines (static boxes under plain group nodes), the player (a heavy capsule with its
// turn frozen and two child nodes) and the cart. Tiles sit side by side, 42 x 62 units apart.
struct Tile {
  gy::RigidBody* player = nullptr;
};

void wall(gy::Scene& scene, gy::Node& parent, const char* name, glm::vec3 at, glm::vec3 scale,
          glm::vec3 size) {
  gy::Node& n = scene.createNode(name, &parent);
  n.setLocalPosition(at);
  n.setLocalScale(scale);
  n.addComponent<gy::BoxCollider>().size = size;
}

Tile buildTile(gy::Scene& scene, int index) {
  const glm::vec3 origin(float(index % 10) * 42.0f, 0.0f, float(index / 10) * 62.0f);
  gy::Node& factory = scene.createNode("factory");
  factory.setPosition(origin);
  gy::Node& floor = scene.createNode("floor", &factory);
  floor.setLocalScale({40, 1, 60});
  gy::Node& walls = scene.createNode("walls", &factory);
  wall(scene, walls, "wallnorth", {0, 1.5f, 30}, {40, 1, 1}, {1, 3, 1});
  wall(scene, walls, "wallsouth", {0, 1.5f, -30}, {40, 1, 1}, {1, 3, 1});
  wall(scene, walls, "walleast", {20, 1.5f, 0}, {1, 1, 60}, {1, 3, 1});
  wall(scene, walls, "wallwest", {-20, 1.5f, 0}, {1, 1, 60}, {1, 3, 1});
  gy::Node& machines = scene.createNode("machines", &factory);
  wall(scene, machines, "press", {-10, 1, 12}, {4, 2, 3}, {1, 1, 1});
  wall(scene, machines, "welder", {10, 1, 12}, {3, 2, 5}, {1, 1, 1});
  wall(scene, machines, "lathe", {12, 0.75f, -14}, {4, 1.5f, 2}, {1, 1, 1});

  Tile tile;
  gy::Node& player = scene.createNode("player");
  player.setPosition(origin);
  auto& body = player.addComponent<gy::RigidBody>();
  body.mass = 70;
  body.drag = 8;
  body.constraints = gy::RigidBody::FreezeRotation;
  auto& capsule = player.addComponent<gy::CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  capsule.center = {0, 0.9f, 0};
  scene.createNode("model", &player);
  scene.createNode("mechanicrole", &player);
  tile.player = &body;

  gy::Node& cart = scene.createNode("cart");
  cart.setPosition(origin + glm::vec3(6, 0, -6));
  auto& cartBody = cart.addComponent<gy::RigidBody>();
  cartBody.mass = 800;
  cartBody.drag = 3;
  cartBody.angularDrag = 4;
  auto& cartBox = cart.addComponent<gy::BoxCollider>();
  cartBox.size = {2, 1.5f, 3.6f};
  cartBox.center = {0, 0.75f, 0};
  return tile;
}

struct TiledFloor {
  std::unique_ptr<gy::Scene> scene = std::make_unique<gy::Scene>();
  gy::PhysicsWorld& world = scene->addService<gy::PhysicsWorld>();
  std::vector<Tile> tiles;

  explicit TiledFloor(int count) {
    for (int i = 0; i < count; ++i)
      tiles.push_back(buildTile(*scene, i));
    scene->makeLive();
  }
  // A frame of one physics step. One player in ten walks, as the joystick drives it, turning
  // back every two seconds; everything else stands where it is.
  void frame(int n) {
    const float dir = (n / 100) % 2 ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < tiles.size(); i += 10)
      tiles[i].player->addForce({20.0f * dir, 0, 10.0f * dir}, gy::ForceMode::Acceleration);
    scene->runFrame(gy::Clock::kPhysicsStep);
  }
};

// One frame of a floor of state.range(0) factory tiles, after a second of settling.
void FrameOfATiledFloor(benchmark::State& state) {
  TiledFloor floor(static_cast<int>(state.range(0)));
  int n = 0;
  for (; n < 50; ++n)
    floor.frame(n);
  const auto steps = floor.world.stepCount();
  for (auto _ : state)
    floor.frame(n++);
  state.counters["bodies"] = static_cast<double>(floor.world.bodyCount());
  state.counters["steps/frame"] = static_cast<double>(floor.world.stepCount() - steps) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(FrameOfATiledFloor)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Closing a scene of state.range(0) factory tiles that has run for a second.
void TeardownOfATiledFloor(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto floor = std::make_unique<TiledFloor>(static_cast<int>(state.range(0)));
    for (int n = 0; n < 50; ++n)
      floor->frame(n);
    state.ResumeTiming();
    floor.reset();
  }
}
BENCHMARK(TeardownOfATiledFloor)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
