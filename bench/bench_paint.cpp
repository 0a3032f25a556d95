// The painting kit's costs on the paint line's car: a ray cast from the camera, one spray stamp
// of the nozzle's size, and a fresh base coat over the whole car. Each runs every frame at most
// a few times and must stay well inside a frame.

#include <benchmark/benchmark.h>

#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/paintkit.hpp"

namespace {

struct Booth {
  gy::Scene scene;
  gy::Node& car = scene.createNode("car");
  gy::PaintSurface& surface = car.addComponent<gy::PaintSurface>();
  Booth() {
    car.addComponent<gy::Renderer>().mesh = "car";
    car.addComponent<gy::MeshCollider>();
    car.setEulerAngles({0, 35, 0});
    scene.makeLive();
    scene.runFrame(1.0f / 60.0f);
  }
};

void RaycastCar(benchmark::State& state) {
  Booth booth;
  const glm::vec3 eye{0, 8, -6};
  int hits = 0;
  for (auto _ : state) {
    auto hit = gy::raycastMeshes(booth.scene, eye, glm::vec3(0.3f, 1.0f, 0.2f) - eye, 100.0f);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  if (hits != int(state.iterations())) state.SkipWithError("the ray missed the car");
}
BENCHMARK(RaycastCar);

void StampOnCar(benchmark::State& state) {
  Booth booth;
  const glm::vec3 spot = booth.car.transformPoint({0.83f, 0.64f, 0.8f});
  int i = 0;
  for (auto _ : state) {
    const float k = float(i++ % 8) / 8.0f;
    booth.surface.stamp(spot, 0.35f, {0.1f + 0.1f * k, 0.3f, 0.9f}, 0.5f, 0.5f);
  }
  state.counters["texels"] = double(booth.surface.paintableTexels());
}
BENCHMARK(StampOnCar);

void ResetCar(benchmark::State& state) {
  Booth booth;
  for (auto _ : state) {
    booth.surface.reset();
    benchmark::DoNotOptimize(booth.surface.rgba().data());
  }
  state.counters["size"] = double(booth.surface.size().x * booth.surface.size().y);
}
BENCHMARK(ResetCar);

void LayOutCar(benchmark::State& state) {
  for (auto _ : state) {
    Booth booth;
    benchmark::DoNotOptimize(booth.surface.rgba().data());
  }
}
BENCHMARK(LayOutCar)->Unit(benchmark::kMillisecond);

}  // namespace
