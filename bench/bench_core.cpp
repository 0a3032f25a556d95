// The frame loop's own cost: updates of many small components, resumes of many routines, and the
// recycling of many nodes destroyed in one frame.
// Figures are per call (items processed), so they compare directly with the per-call budgets.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/scene.hpp"

namespace {

class Spinner : public gy::Component {
  GY_COMPONENT(Spinner, gy::Component)

 public:
  float angle = 0.0f;
  void update() override { angle += 1.0f; }
};

void Spinner::describe(gy::TypeBuilder<Spinner>& /*t*/) {}

class Waiter : public gy::Component {
  GY_COMPONENT(Waiter, gy::Component)

 public:
  long steps = 0;
  gy::Routine wait() {
    for (;;) {
      ++steps;
      co_await gy::nextFrame();
    }
  }
};

void Waiter::describe(gy::TypeBuilder<Waiter>& /*t*/) {}

// 1,000 nodes with three components each: one frame calls 3,000 updates.
void FrameLoopUpdates(benchmark::State& state) {
  gy::Scene scene;
  gy::Node& root = scene.createNode("root");
  for (int i = 0; i < 1000; ++i) {
    gy::Node& n = scene.createNode("n", &root);
    for (int k = 0; k < 3; ++k)
      n.addComponent<Spinner>();
  }
  scene.makeLive();
  scene.runFrame(1.0f / 60);
  for (auto _ : state)
    scene.runFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(FrameLoopUpdates);

// 1,000 routines each waiting one frame: one frame resumes all of them.
void RoutineResumes(benchmark::State& state) {
  gy::Scene scene;
  std::vector<Waiter*> waiters;
  for (int i = 0; i < 1000; ++i)
    waiters.push_back(&scene.createNode("w").addComponent<Waiter>());
  scene.makeLive();
  for (Waiter* w : waiters)
    w->startRoutine(w->wait());
  for (auto _ : state)
    scene.routines().resumeDue(), scene.clock().beginFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(RoutineResumes);

// state.range(0) nodes with a component each, destroyed in one frame: as roots of the scene or as
// the children of one node (state.range(1) = 1), each destroyed on its own. The figure is the
// frame that recycles them.
void DestroyNodesInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool siblings = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<gy::Scene>();
    gy::Node* parent = siblings ? &scene->createNode("crate stack") : nullptr;
    std::vector<gy::Node*> nodes;
    for (int i = 0; i < count; ++i) {
      nodes.push_back(&scene->createNode("crate", parent));
      nodes.back()->addComponent<Spinner>();
    }
    scene->makeLive();
    scene->runFrame(1.0f / 60);
    for (gy::Node* n : nodes)
      scene->destroy(*n);
    state.ResumeTiming();
    scene->runFrame(1.0f / 60);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DestroyNodesInOneFrame)
    ->Args({1000, 0})
    ->Args({8000, 0})
    ->Args({8000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
