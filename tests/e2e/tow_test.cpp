// The hired tow on the game's own floor: once the repair shop has opened and the character has
// hired it at its sign, it tours the parking row, lifts the parked cars it touches off their
// spots, sells them at the gate and pays its round's 25 bills into the balance. Its rounds keep
// to the route whatever stands in the lane, and it takes nothing while it waits at home.

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "app/world.hpp"
#include "game/carriers/towcar.hpp"
#include "game/production/mainconvey.hpp"
#include "game/production/rollers.hpp"
#include "game/repair/adtow.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"
#include "game/state/keys.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRoundPay = 25 * 40;

struct TowFloor {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene;
  Node* tow = nullptr;
  Node* stack = nullptr;

  // The shop open, eight workers feeding the line (`workers`) and nobody selling: the parked
  // cars wait for the tow. With `hired`, the character hires the tow at its sign; it then stands
  // in the second hall, away from every zone.
  explicit TowFloor(bool hired = true, int workers = 8, int parkingSpaces = 1) {
    for (auto [key, value] : {std::pair{Key::tut, 6},
                              {Key::extendmoney, 50000},
                              {Key::extendrepair, 25000},
                              {Key::employees, workers},
                              {Key::parkingspace, parkingSpaces}})
      store.setInt(keyId(key), value);
    scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
    tow = scene->findByName("hiredtow");
    stack = tow->find("stack");
    Node& character = *scene->findByName("player");
    if (hired) character.setPosition(tow->find("hiresign")->position());
    // The route's first stop, a step from home, sets `hire`.
    const adtow& hauler = *tow->getComponent<adtow>();
    for (int i = 0; i < 3 || (hired && !hauler.hire && i < 60); ++i)
      frame();
    character.setPosition({-4, 0, -60});
  }
  void frame() { scene->runFrame(kFrame); }
  int money() const { return store.readInt(keyId(Key::money)).value_or(0); }
  Node& at(const char* name) const { return *scene->findByName(name); }
  // Runs frames until `done` holds, for at most `seconds`; false if it never did.
  bool runUntil(const auto& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i)
      frame();
    return done();
  }
  int stacked() const { return static_cast<int>(stack->children().size()); }
  bool otherCarOn(const parkingspot& spot, const wholecar& lifted) const {
    bool found = false;
    scene->forEachNode([&](Node& n) {
      const wholecar* c = n.getComponent<wholecar>();
      if (c && c != &lifted && c->parked && c->parkingspot.get() == &spot) found = true;
    });
    return found;
  }
};

TEST(HiredTowOnTheFloor, LiftsParkedCarsOffTheirSpotsSellsThemAndPaysEachRound) {
  TowFloor f;
  ASSERT_TRUE(f.tow->activeInHierarchy()) << "the repair shop's opening brings the tow out";
  ASSERT_TRUE(f.tow->getComponent<adtow>()->hire) << "hired at its sign";
  const towcar& slots = *f.tow->getComponent<towcar>();

  // Every car it lifts leaves a free spot behind, in the frame it is lifted.
  int lifted = 0;
  for (int i = 0; i < 8 * 60 * 60 && lifted < 2; ++i) {
    const int before = f.stacked();
    f.frame();
    for (int k = before; k < f.stacked(); ++k) {
      const wholecar* car =
          f.stack->children()[static_cast<std::size_t>(k)]->getComponent<wholecar>();
      ASSERT_NE(car, nullptr);
      ASSERT_NE(car->parkingspot.get(), nullptr)
          << "a parked car: " << car->node().path() << " rollon " << car->rollon << " parked "
          << car->parked << " at frame " << i << " tow at " << f.tow->position().z;
      // Free, or already taken by a car that waited for a free spot.
      EXPECT_TRUE(!car->parkingspot->spot || f.otherCarOn(*car->parkingspot.get(), *car));
      ++lifted;
    }
  }
  ASSERT_GE(lifted, 2) << "eight minutes of cars and the tow lifted fewer than two";
  EXPECT_EQ(slots.heightc, f.stacked());

  // The next sale empties the stack; its round then pays eight bills of 40, nothing more.
  const adtow& hauler = *f.tow->getComponent<adtow>();
  for (int i = 0; i < 60 * 60 && !hauler.sell; ++i)
    f.frame();
  ASSERT_TRUE(hauler.sell);
  const int before = f.money();
  for (int i = 0; i < 60 * 60 && f.stacked() > 0; ++i)
    f.frame();
  EXPECT_EQ(f.stacked(), 0) << "the sold cars are recycled";
  EXPECT_EQ(slots.heightc, 0);
  EXPECT_EQ(slots.carbodyadded, 0);
  for (int i = 0; i < 12 * 60; ++i)
    f.frame();
  EXPECT_EQ(f.money(), before + kRoundPay);
}

// The tow is a body like any other: a car driven into it can push it off its route into the
// edge of the car-body roller's zone (where one game put it), with cars on its stack. It gives
// the roller none of its own nodes, and the roller goes on putting bodies on chassis.
TEST(HiredTowOnTheFloor, PushedIntoTheCarBodyRollerItLeavesTheLineRunning) {
  TowFloor f;
  for (int i = 0; i < 8 * 60 * 60 && f.stacked() == 0; ++i)
    f.frame();
  ASSERT_GT(f.stacked(), 0) << "eight minutes of cars and the tow lifted none";
  const towcar& slots = *f.tow->getComponent<towcar>();
  const int counted = slots.carbodyadded;
  const std::size_t children = f.tow->childCount();
  Node& rollerNode = *f.scene->findByName("carbodyroller");
  const carbodyroller& roller = *rollerNode.getComponent<carbodyroller>();

  // Beside the roller, its nose in the zone and clear of the stacked bodies.
  f.tow->setPosition(rollerNode.position() + glm::vec3(2.9f, 0.0f, -3.2f));
  int taken = 0;  // car bodies the roller lifted off its stack since
  NodeRef held = roller.attachedcar;
  for (int i = 0; i < 90 * 60; ++i) {
    f.frame();
    if (roller.attachedcar != held) ++taken;
    held = roller.attachedcar;
    if (roller.carbodyadded > 0) {
      const Node* top = rollerNode.children().back();
      ASSERT_NE(top->getComponent<wholecar>(), nullptr)
          << top->path() << " on top of the car-body roller's stack at frame " << i;
    }
  }
  EXPECT_EQ(f.tow->childCount(), children) << "its sign, bills and stack stay on it";
  EXPECT_GE(slots.carbodyadded, counted) << "its cars are still counted";
  EXPECT_GE(taken, 3) << "the roller goes on putting bodies on chassis";
}

// A truck left across the lane (parked, so kinematic: nothing pushes it) neither holds the tow
// back nor turns it off its way: the round reaches the top, sells there and comes home.
TEST(HiredTowOnTheFloor, ARoundKeepsToItsRouteWhateverStandsInTheLane) {
  TowFloor f(true, 0);
  Node& truck = f.at("towtruck");
  ASSERT_TRUE(truck.getComponent<RigidBody>()->isKinematic);
  truck.setPosition({27.2f, 0.0f, 17.0f});
  truck.setLocalEulerAngles({0.0f, 90.0f, 0.0f});
  const adtow& hauler = *f.tow->getComponent<adtow>();
  ASSERT_TRUE(f.runUntil([&] { return hauler.sell; }, 20.0f))
      << "stopped at " << f.tow->position().z;
  const glm::vec3 top = f.at("towsale").position();
  EXPECT_NEAR(f.tow->position().x, top.x, 1e-4f);
  EXPECT_NEAR(f.tow->position().z, top.z, 1e-4f);
  const glm::vec3 home = f.at("towhome").position();
  ASSERT_TRUE(f.runUntil([&] { return vecEqual(f.tow->position(), home); }, 30.0f))
      << "at " << f.tow->position().x << ", " << f.tow->position().z;
}

// The lot's last spot lies nearest the tow's home. A car that parks there, after riding the
// line's last stretch as every car does, stays on its spot beside the waiting tow: a tow that took
// it would free the spot for the next car and take that one too, a car every few seconds for as
// long as it waits.
TEST(HiredTowOnTheFloor, TakesNoCarThatParksBesideItWhileItWaits) {
  TowFloor f(false, 0, 5);
  Node& spots = f.at("spots");
  parkingspot& last = *f.at("spot7").getComponent<parkingspot>();
  ASSERT_TRUE(last.node().activeInHierarchy());
  for (parkingspot* other : spots.getComponentsInChildren<parkingspot>())
    if (other != &last) other->spot = true;

  Node& body = f.scene->instantiate(*f.scene->findTemplate("carbody0"));
  mainconvey& line = *f.at("conveyor").getComponent<mainconvey>();
  const int end = static_cast<int>(line.points.size()) - 1;
  body.setPosition(line.points[static_cast<std::size_t>(end - 1)]->position());
  wholecar& car = *body.getComponent<wholecar>();
  car.mainconvey = &line.node();
  car.mainconveyc = &line;
  car.spots = &spots;
  car.i = end;
  car.puton();
  ASSERT_TRUE(f.runUntil([&] { return car.parked; }, 10.0f));
  ASSERT_EQ(car.parkingspot.get(), &last);
  f.runUntil([] { return false; }, 1.0f);
  EXPECT_EQ(f.stacked(), 0);
  EXPECT_EQ(body.parent(), nullptr) << "lifted onto the tow";
  EXPECT_TRUE(last.spot);
}

}  // namespace
}  // namespace gy
