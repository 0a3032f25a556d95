#pragma once
// The factory floor's line fed by the test as carriers would feed it, its parked cars taken to
// the sell points as a player would take them and bought by the customers there: for the long
// runs of the real scene.

#include <iterator>
#include <memory>
#include <vector>

#include "app/world.hpp"
#include "game/production/rollers.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy::test {

struct FedLine {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  int sold = 0;

  Node& at(const char* name) { return *scene->findByName(name); }

  // Stacks one more part from `model` on a roller, as a carrier's unloading does.
  template <class Roller>
  void stack(const char* roller, const char* model, NodeRef Roller::*anchor, int Roller::*counter) {
    auto& r = *at(roller).getComponent<Roller>();
    Node& part = scene->instantiate(*scene->findTemplate(model), &r.node());
    part.setLocalPosition((r.*anchor)->localPosition() + r.height * float(r.numheight));
    ++r.numheight;
    ++(r.*counter);
  }

  // Tops every roller up to a couple of chassis' worth; `tires` false leaves the tire roller dry.
  void feed(bool tires = true) {
    if (at("chassisroller").getComponent<chassisroller>()->numheight < 2)
      stack("chassisroller", "chassis0", &chassisroller::chassis, &chassisroller::chassisadded);
    if (tires && at("tiresroller").getComponent<tiresroller>()->numheight < 8)
      stack("tiresroller", "tire0", &tiresroller::tires, &tiresroller::tiresadded);
    if (at("enginesroller").getComponent<enginesroller>()->numheight < 2)
      stack("enginesroller", "engine0", &enginesroller::engines, &enginesroller::enginesadded);
    if (at("carbodyroller").getComponent<carbodyroller>()->numheight < 2)
      stack("carbodyroller", "carbody0", &carbodyroller::carbody, &carbodyroller::carbodyadded);
  }

  // Parked cars are taken to the sell points in turn, as if driven there; the queues buy them.
  // `sold` counts the sales the piles hold (nobody collects them here).
  void sell() {
    static constexpr const char* kSellPoints[] = {"sellpoint", "sellpoint1", "sellpoint2"};
    std::vector<wholecar*> cars;
    scene->forEachNode([&](Node& n) {
      if (auto* car = n.getComponent<wholecar>(); car && n.activeInHierarchy()) cars.push_back(car);
    });
    for (wholecar* car : cars) {
      if (!car->done || car->ondrive || !car->parkingspot) continue;
      Node& point = at(kSellPoints[nextPoint++ % std::size(kSellPoints)]);
      car->parkingspot->spot = false;
      car->ondrive = true;
      car->node().setPosition(point.position());
    }
    sold = 0;
    for (const char* pile : {"moneypile", "moneypile1", "moneypile2"})
      sold += at(pile).getComponent<moneyroll>()->soldcars;
  }
  std::size_t nextPoint = 0;

  // One second of play, fed and sold twice; `each` runs after every frame.
  template <class Each>
  void second(bool tires, Each&& each) {
    for (int f = 0; f < 60; ++f) {
      if (f % 30 == 0) {
        feed(tires);
        sell();
      }
      scene->runFrame(1.0f / 60.0f);
      each();
    }
  }
  void minute() {
    for (int s = 0; s < 60; ++s)
      second(true, [] {});
  }
};

}  // namespace gy::test
