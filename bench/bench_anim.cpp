// The animation phase's cost: controllers of the rollers' size (two states, a clip moving two
// nodes and calling one operation) stepping each frame. Figures are per controller stepped.
// And route followers touring a parking row, stopping at a waypoint each lap: figures per
// follower-frame.

#include <vector>

#include <benchmark/benchmark.h>

#include "platform/anim/animator.hpp"
#include "platform/anim/route_follower.hpp"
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

// What a tow's stop reaches: a flag and an operation.
class Hitch : public gy::Component {
  GY_COMPONENT(Hitch, gy::Component)

 public:
  bool hire = false;
  long paid = 0;
  void moneycheck() { ++paid; }
};

void Hitch::describe(gy::TypeBuilder<Hitch>& t) {
  t.field("hire", &Hitch::hire).op("moneycheck", &Hitch::moneycheck);
}

// 100 followers looping a square of four waypoints 8 apart at 5 units a second, so each arrives
// somewhere about every 100 frames; one iteration runs 1000 frames.
void RouteFollowers(benchmark::State& state) {
  constexpr int kFollowers = 100;
  constexpr int kFrames = 1000;
  gy::Scene scene;
  std::vector<gy::NodeRef> route;
  const glm::vec3 corners[] = {{0, 0, 8}, {8, 0, 8}, {8, 0, 0}, {0, 0, 0}};
  for (const glm::vec3 corner : corners) {
    gy::Node& p = scene.createNode("p");
    p.setPosition(corner);
    route.push_back(&p);
  }
  for (int i = 0; i < kFollowers; ++i) {
    gy::Node& n = scene.createNode("tow");
    n.setPosition({0.08f * static_cast<float>(i), 0.0f, 0.0f});
    n.addComponent<Hitch>();
    auto& f = n.addComponent<gy::RouteFollower>();
    f.waypoints = route;
    f.stops =
        gy::JsonText{R"([{"at": 1, "set": {"hire": true}, "call": ["moneycheck"], "wait": 0.5}])"};
  }
  scene.makeLive();
  scene.runFrame(1.0f / 60);
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i)
      scene.runFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * kFollowers * kFrames);
}
BENCHMARK(RouteFollowers)->Unit(benchmark::kMillisecond);

}  // namespace
