#pragma once
// The finished car's test lot (data/lot.json): a short conveyor, parking spots, a sell point with
// a queue of three customers and its pile of eight bills, a car body, the character, trucks, the
// main camera with its rig, and two salesmen (the first shown from one hire, the second from two)
// with their homes and their route to the sell point.

#include <functional>
#include <string>

#include "game/carriers/towcar.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/player/yard.hpp"
#include "game/production/mainconvey.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/salesman.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/anim/animator.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/physics.hpp"

namespace gy::test {

struct Lot {
  Yard yard;
  Node& character = yard.node("player");
  player& hub = yard.get<player>("player");
  Node& carNode = yard.node("car");
  wholecar& car = yard.get<wholecar>("car");
  Node& conveyorNode = yard.node("conveyor");
  mainconvey& line = yard.get<mainconvey>("conveyor");
  parkingspot& spot1 = yard.get<parkingspot>("spot1");
  parkingspot& spot2 = yard.get<parkingspot>("spot2");
  Node& sellNode = yard.node("sellpoint");
  parkingspot& sell = yard.get<parkingspot>("sellpoint");
  towcar& truck = yard.get<towcar>("towtruck");
  cameramovement& rig = yard.get<cameramovement>("camera");
  salesman& seller1 = yard.get<salesman>("salesman1");
  salesman& seller2 = yard.get<salesman>("salesman2");

  explicit Lot(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, "../../sales/data/lot.json", setUp) {}

  // Hands the car to the line as the car-body roller does.
  void putOn(wholecar& c, int from) {
    c.mainconvey = NodeRef(&conveyorNode);
    c.mainconveyc = &line;
    c.spots = NodeRef(&yard.node("spots"));
    c.i = from;
    c.puton();
  }
  void putOn(int from = 1) { putOn(car, from); }
  glm::vec3 point(int k) const { return line.points[static_cast<std::size_t>(k)]->position(); }
  // Puts the car on the path's last point: it parks in the next frame (if a spot is free).
  void parkNow(wholecar& c) {
    c.node().setPosition(point(3));
    putOn(c, 3);
    yard.frames(1);
  }
  void parkNow() { parkNow(car); }
  // A second car body, as the next clone off the generator.
  wholecar& secondCar() {
    Node& copy = yard.scene->instantiate(carNode);
    copy.setPosition(point(0));
    return *copy.getComponent<wholecar>();
  }
  // Puts the character against the back of a car (2 x 4, facing +z): the contact begins at the
  // next physics step.
  void touch(const Node& c) { character.setPosition(c.position() + glm::vec3(0, 0, -2.38f)); }
  void board(const Node& c) {
    touch(c);
    yard.steps(1);
  }
  // Puts a car into the sell point's zone: the zone is entered at the next step, stayed in from
  // the one after.
  void toSellPoint(Node& c) { c.setPosition(sellNode.position()); }
  Collider& zone(const Node& c) { return *c.getComponent<CapsuleCollider>(); }
  // Customers the sell point has sent to a car (its queue of three is one shorter for each).
  int sent() { return 3 - static_cast<int>(yard.node("customers").childCount()); }
  Node& wheelSet(int level) { return *carNode.find("wheels/wheels" + std::to_string(level)); }

  // Lifts a parked car off its spot as a tow's hook does: the spot is free, the car elsewhere.
  void lift(wholecar& c) {
    c.parkingspot->spot = false;
    c.node().setPosition({14, 0, 4});
  }
  // Runs frames until `done` holds, at most `most` of them; false if it never did.
  bool runUntil(const std::function<bool()>& done, int most = 3000) {
    for (int f = 0; f < most; ++f) {
      if (done()) return true;
      yard.frames(1);
    }
    return done();
  }

  // A salesman as the player sees it.
  static bool seen(const salesman& s) {
    return s.node().getComponentInChildren<SkinnedRenderer>(true)->enabled();
  }
  static bool solid(const salesman& s) { return s.node().getComponent<Collider>()->enabled(); }
  static bool walks(const salesman& s) {
    return s.node().getComponent<Animator>()->getBool("walk");
  }
  static glm::vec3 home(const salesman& s) { return s.startpos->position(); }
  // Puts a salesman against a car; the car's zone sees it at the next step.
  void touch(salesman& s, const Node& c) {
    s.node().getComponent<NavMeshAgent>()->warp(c.position());
    yard.steps(2);
  }
};

}  // namespace gy::test
