// The animation phase's cost: controllers of the rollers' size (two states, a clip moving two
// nodes and calling one operation) stepping each frame.
// Figures are per controller stepped.

#include <benchmark/benchmark.h>

#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"

namespace {

class Feeder : public gy::Component {
  GY_COMPONENT(Feeder, gy::Component)

 public:
  long fed = 0;
  void feed() { ++fed; }
};

void Feeder::describe(gy::TypeBuilder<Feeder>& t) {
  t.op("feed", &Feeder::feed);
}

gy::AnimClip rollClip() {
  gy::AnimClip c;
  c.name = "roll";
  c.duration = 1.0f;
  for (const char* path : {"arm", "arm/hand"}) {
    gy::AnimTrack t;
    t.path = path;
    t.keys = {{0.0f, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)},
              {0.5f, glm::vec3(0, 1, 0), std::nullopt},
              {1.0f, std::nullopt, gy::eulerToQuat({0, 90, 0})}};
    c.tracks.push_back(t);
  }
  c.events = {{0.4f, "feed"}};
  return c;
}

// 200 looping controllers: one frame steps all of them.
void AnimationPhase(benchmark::State& state) {
  gy::Scene scene;
  scene.addService<gy::Animation>();
  gy::AnimStates states(2);
  states[0] = {"roll", "roll", true, {{"idle", "stop", "", "", false}}};
  states[1] = {"idle", "roll", true, {{"roll", "", "stop", "", false}}};
  for (int i = 0; i < 200; ++i) {
    gy::Node& n = scene.createNode("roller");
    scene.createNode("hand", &scene.createNode("arm", &n));
    n.addComponent<Feeder>();
    auto& a = n.addComponent<gy::Animator>();
    a.setClips({rollClip()});
    a.setStates(states);
  }
  scene.makeLive();
  scene.runFrame(1.0f / 60);
  for (auto _ : state)
    scene.runFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(AnimationPhase);

}  // namespace
