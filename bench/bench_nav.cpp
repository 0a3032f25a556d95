// The navigation facility's costs on the real factory: building its mesh from the walls and
// machines (the first hall alone, and both halls once the main expansion has opened the second:
// the rebuild the game does in the frame the wall goes; and a station moved far out), and one
// navigation phase with 20 agents walking across the floor (the obstacle check, the crowd step and
// the nodes following).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/navmesh.hpp"
#include "platform/nav/obstacles.hpp"
#include "platform/prefs/store.hpp"

namespace {

// The layouts measured: the first hall, both halls, and the first hall with its chassis station
// moved 100 km out along x, as a scene file may put it (the floor a long strip on a coarse grid).
enum Layout { kFirstHall, kSecondHall, kFarStation };

struct Factory {
  explicit Factory(int layout = kFirstHall) {
    if (layout == kSecondHall) store.setInt(gy::keyId(gy::Key::extendmoney), 50000);
    scene = gy::loadWorld(gy::defaultSceneFile(), store, gy::Screen::kDefaultSize);
    if (layout == kSecondHall) scene->runFrame(1.0f / 60.0f);  // the expansion opens as it starts
    if (layout == kFarStation) scene->findByName("chassisstation")->setPosition({1e5f, 0, 0});
  }
  gy::prefs::MemoryStore store{gy::keyTable()};
  std::unique_ptr<gy::Scene> scene;
  gy::NavWorld& nav() { return scene->service<gy::NavWorld>(); }
};

void BuildTheFactoryMesh(benchmark::State& state) {
  Factory f(static_cast<int>(state.range(0)));
  std::vector<gy::nav_detail::ColliderStamp> stamps;
  std::vector<gy::nav_detail::Outline> outlines;
  gy::nav_detail::ObstacleScan scan;
  gy::nav_detail::stampObstacles(*f.scene, stamps, scan);
  gy::nav_detail::outlinesOf(stamps, outlines);
  const auto floor = gy::nav_detail::floorOf(f.nav().settings(), outlines);
  std::size_t polygons = 0;
  for (auto _ : state) {
    auto mesh = gy::nav_detail::buildNavMesh(f.nav().settings(), *floor, outlines, f.scene->log());
    polygons = mesh ? mesh->polygons : 0;
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["obstacles"] = static_cast<double>(outlines.size());
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BuildTheFactoryMesh)
    ->ArgName("layout")
    ->Arg(kFirstHall)
    ->Arg(kSecondHall)
    ->Arg(kFarStation)
    ->Unit(benchmark::kMillisecond);

// 20 agents cross the floor between the west and east sides, turning back as they arrive, so
// every phase has the whole crowd walking.
void NavigationPhaseOf20Walkers(benchmark::State& state) {
  Factory f;
  std::vector<gy::NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    gy::Node& n = f.scene->createNode("walker");
    n.setPosition({i % 2 ? 20.0f : -20.0f, 0.0f, -12.0f + 1.2f * static_cast<float>(i)});
    agents.push_back(&n.addComponent<gy::NavMeshAgent>());
  }
  for (auto* a : agents) {
    const glm::vec3 p = a->node().position();
    a->setDestination({-p.x, 0.0f, p.z});
  }
  f.scene->runFrame(1.0f / 60.0f);  // the frame time the phase steps by
  for (auto _ : state) {
    f.nav().run(*f.scene);
    for (auto* a : agents)
      if (a->hasArrived()) a->setDestination({-a->destination().x, 0.0f, a->destination().z});
  }
  state.counters["agents"] = static_cast<double>(f.nav().agentCount());
  state.counters["plans"] = static_cast<double>(f.nav().pathsPlanned());
}
BENCHMARK(NavigationPhaseOf20Walkers)->Unit(benchmark::kMicrosecond);

// The price every frame pays with no agent at all: stamping the static colliders to see that
// nothing was shown, hidden or moved.
void NavigationPhaseWithoutAgents(benchmark::State& state) {
  Factory f;
  f.scene->runFrame(1.0f / 60.0f);
  for (auto _ : state)
    f.nav().run(*f.scene);
  state.counters["builds"] = static_cast<double>(f.nav().meshBuilds());
}
BENCHMARK(NavigationPhaseWithoutAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
