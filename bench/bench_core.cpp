// The frame loop's own cost: updates of many small components and resumes of many routines.
// Figures are per call (items processed), so they compare directly with the per-call budgets.

#include <benchmark/benchmark.h>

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

}  // namespace
