// Half an hour of the line at 60 frames a second, fed by the test as carriers would feed it and
// its cars sold as a player would sell them: the node count stays flat (retired chassis and cars
// that drove off are recycled), and the line keeps making cars.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/production/rollers.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

struct Line {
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

  void feed() {
    if (at("chassisroller").getComponent<chassisroller>()->numheight < 2)
      stack("chassisroller", "chassis0", &chassisroller::chassis, &chassisroller::chassisadded);
    if (at("tiresroller").getComponent<tiresroller>()->numheight < 8)
      stack("tiresroller", "tire0", &tiresroller::tires, &tiresroller::tiresadded);
    if (at("enginesroller").getComponent<enginesroller>()->numheight < 2)
      stack("enginesroller", "engine0", &enginesroller::engines, &enginesroller::enginesadded);
    if (at("carbodyroller").getComponent<carbodyroller>()->numheight < 2)
      stack("carbodyroller", "carbody0", &carbodyroller::carbody, &carbodyroller::carbodyadded);
  }

  // Parked cars go to the sell point, as if driven there, and the sale goes through.
  void sell() {
    Node& point = at("sellpoint");
    auto& spot = *point.getComponent<parkingspot>();
    std::vector<wholecar*> cars;
    scene->forEachNode([&](Node& n) {
      if (auto* car = n.getComponent<wholecar>(); car && n.activeInHierarchy()) cars.push_back(car);
    });
    for (wholecar* car : cars) {
      if (car->done && !car->ondrive && car->parkingspot) {
        car->parkingspot->spot = false;
        car->ondrive = true;
        car->node().setPosition(point.position());
      } else if (car->onesell && !car->sold) {
        car->sold = true;
        spot.selling = false;
        ++sold;
      }
    }
  }

  void minute() {
    for (int f = 0; f < 60 * 60; ++f) {
      if (f % 30 == 0) {
        feed();
        sell();
      }
      scene->runFrame(1.0f / 60.0f);
    }
  }
};

TEST(Soak, HalfAnHourOfTheLineKeepsTheNodeCountFlat) {
  Line line;
  for (int m = 0; m < 5; ++m)
    line.minute();
  const std::size_t settled = line.scene->nodeCount();
  const std::size_t slots = line.scene->slotCount();
  const int soldBefore = line.sold;
  std::vector<std::size_t> counts;
  for (int m = 5; m < 30; ++m) {
    line.minute();
    counts.push_back(line.scene->nodeCount());
  }
  for (std::size_t c : counts)
    EXPECT_LE(c, settled + 60) << "nodes pile up";
  EXPECT_LE(line.scene->slotCount(), slots + 60) << "slots are recycled";
  EXPECT_GT(line.sold - soldBefore, 100) << "the line kept making cars";
}

}  // namespace
}  // namespace gy
