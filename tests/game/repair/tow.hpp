#pragma once
// The hired tow's test lot (data/tow.json): three finished cars parked on the first three of four
// spots, a crate without a car, the character, and the hired tow truck with its stack holder,
// its bills and its sign, the hand-over point 30 units up +z of the truck.

#include <cmath>
#include <functional>
#include <string>

#include "game/carriers/towcar.hpp"
#include "game/player/player.hpp"
#include "game/player/yard.hpp"
#include "game/repair/adtow.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/core/node.hpp"
#include "platform/physics/physics.hpp"

namespace gy::test {

struct Tow {
  Yard yard;
  Node& truckNode = yard.node("hiredtow");
  adtow& tow = yard.get<adtow>("hiredtow");
  towcar& truck = yard.get<towcar>("hiredtow");
  RigidBody& truckBody = yard.get<RigidBody>("hiredtow");
  Node& stack = yard.node("stack");
  Node& character = yard.node("player");
  player& hub = yard.get<player>("player");
  const glm::vec3 home = truckNode.position();

  Tow() : yard(Screen::kDefaultSize, "../../repair/data/tow.json") {
    for (int k = 1; k <= 3; ++k)
      park(car(k));
  }

  wholecar& car(int k) { return yard.get<wholecar>(("car" + std::to_string(k)).c_str()); }
  parkingspot& spot(int k) { return yard.get<parkingspot>(("spot" + std::to_string(k)).c_str()); }
  // The car parks on the first free spot in the next frame (there is no line to ride).
  void park(wholecar& c) {
    c.puton();
    yard.frames(1);
  }
  // A new car off the line, not yet parked.
  wholecar& newCar() {
    Node& copy = yard.scene->instantiate(*yard.scene->findTemplate("car"));
    copy.setPosition({-30, 0, -10});
    return *copy.getComponent<wholecar>();
  }
  // The route brings the truck alongside `thing` (its right side against the thing's left) for
  // one physics step, then back home.
  void touch(const Node& thing) {
    truckBody.setVelocity(glm::vec3(0.0f));
    truckNode.setPosition(thing.position() + glm::vec3(2.0f, 0.0f, 0.0f));
    yard.steps(1);
    truckBody.setVelocity(glm::vec3(0.0f));
    truckNode.setPosition(home);
  }
  // Runs frames until `done` holds, at most `most` of them; false if it never did.
  bool runUntil(const std::function<bool()>& done, int most = 2000) {
    for (int f = 0; f < most && !done(); ++f)
      yard.frames(1);
    return done();
  }
  bool onStack(const wholecar& c) const { return c.node().parent() == &stack; }
  // The car's turn about y on the stack, in degrees (+z towards +x).
  static float yaw(const Node& n) {
    const glm::vec3 f = n.localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

}  // namespace gy::test
