#include "game/sales/wholecar.hpp"

#include <algorithm>
#include <cstddef>

#include "game/carriers/towcar.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/production/mainconvey.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/sales/salesman.hpp"
#include "game/state/tutorial_steps.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gy {

void wholecar::describe(TypeBuilder<wholecar>& t) {
  t.field("whichwheel", &wholecar::whichwheel)
      .field("rollon", &wholecar::rollon)
      .field("mainconvey", &wholecar::mainconvey)
      .field("mainconveyc", &wholecar::mainconveyc)
      .field("i", &wholecar::i)
      .field("spots", &wholecar::spots)
      .field("parked", &wholecar::parked)
      .field("character", &wholecar::character)
      .field("wfl", &wholecar::wfl)
      .field("wfr", &wholecar::wfr)
      .field("exhasut", &wholecar::exhasut)
      .field("sold", &wholecar::sold)
      .field("sellingpoint", &wholecar::sellingpoint)
      .field("isold", &wholecar::isold)
      .field("igo", &wholecar::igo)
      .field("onesell", &wholecar::onesell)
      .field("parkingspot", &wholecar::parkingspot)
      .field("ondrive", &wholecar::ondrive)
      .field("gotosalepoint", &wholecar::gotosalepoint)
      .field("salesman", &wholecar::salesman)
      .field("towcar", &wholecar::towcar)
      .field("done", &wholecar::done)
      .field("player", &wholecar::player)
      .op("puton", &wholecar::puton)
      .op("starton", &wholecar::starton)
      .op("getout", &wholecar::getout);
}

namespace {

constexpr float kTurn = 5.0f;             // turning factor per second, on the line and driving off
constexpr float kExitSpeed = 6.0f;        // units per second to the sell point's exits
constexpr float kRouteSpeed = 6.0f;       // units per second along a salesman's route
constexpr float kBesideThePlayer = 5.0f;  // a salesman's car this near the player's drives on
constexpr float kStepAside = 2.0f;        // the driver gets out this far to the car's left
constexpr float kArrowAbove = 3.2f;       // the guide arrow rides this high over the car
constexpr int kLastExit = 2;              // the sell point's child that ends the drive-off
constexpr std::size_t kFrontLeft = 0, kFrontRight = 3;  // wheels of a wheel set

}  // namespace

// [SECTION] Saved state

void wholecar::LoadTires() {
  levelLoader.load(Key::tires, storeOf(*this));
}
void wholecar::LoadConveys() {
  levelLoader.load(Key::conveyspeed, storeOf(*this));
}
void wholecar::LoadTut() {
  levelLoader.load(Key::tut, storeOf(*this));
}
void wholecar::SaveTut() {
  levelLoader.save(Key::tut, storeOf(*this));
}

// [SECTION] Start and frame

void wholecar::live() {
  // A car body is made live on its generator's stack: its zone stays off until it parks.
  if (Collider* z = zone(); z && !parked) z->setEnabled(false);
}

void wholecar::start() {
  if (const cameramovement* r = rig())
    if (Node* who = r->target.get()) player = who->getComponent<gy::player>();
}

void wholecar::update() {
  if (rollon) ride();
  if (gotosalepoint && !heldForThePlayer()) driveToSale();
  if (sold) driveOff();
}

// [SECTION] Wheels and the ride

void wholecar::puton() {
  showWheels();
  rollon = true;
}

void wholecar::starton() {
  if (Collider* b = body()) b->setEnabled(true);
  if (Collider* z = zone()) z->setEnabled(true);
  if (ParticleEffect* smoke = exhasut.get()) smoke->play();
}

void wholecar::showWheels() {
  if (whichwheel.empty()) return;
  LoadTires();
  // A level beyond the wheel sets (or below the first) takes the nearest set there is.
  const int last = static_cast<int>(whichwheel.size()) - 1;
  const auto level = static_cast<std::size_t>(std::clamp(levelLoader.tires, 0, last));
  for (std::size_t k = 0; k < whichwheel.size(); ++k)
    setActive(whichwheel[k], k == level);
  Node* set = whichwheel[level].get();
  if (!set) {
    warn("has no wheel set " + std::to_string(level));
    return;
  }
  if (set->childCount() <= kFrontRight)
    warn("has a wheel set " + set->path() + " with fewer than 4 wheels");
  wfl = NodeRef(set->child(kFrontLeft));
  wfr = NodeRef(set->child(kFrontRight));
}

void wholecar::ride() {
  gy::mainconvey* line = mainconveyc.get();
  if (!line || line->points.empty()) {
    park();  // no path to ride: the car parks from where it stands
    return;
  }
  // A point past the end of the path is the last one.
  const int last = static_cast<int>(line->points.size()) - 1;
  i = std::clamp(i, 0, last);
  const Node* point = line->points[static_cast<std::size_t>(i)].get();
  if (!point) {
    warn("heads for a missing conveyor point " + std::to_string(i));
    return;
  }
  const glm::vec3 target = point->position();
  if (!line->stopsell) {
    LoadConveys();
    driveTowards(target, levelLoader.conveyspeed);
  }
  if (!vecEqual(node().position(), target)) return;
  if (i < last)
    ++i;
  else
    park();  // retried every frame while the parking is full
}

bool wholecar::driveTowards(glm::vec3 target, float speed) {
  const float dt = scene().clock().deltaTime();
  node().setPosition(moveTowards(node().position(), target, speed * dt));
  if (vecEqual(node().position(), target)) return true;
  const glm::vec3 ahead = target - node().position();
  node().setRotation(slerpClamped(node().rotation(), lookRotation(ahead, kWorldUp), kTurn * dt));
  return false;
}

// [SECTION] Parking

void wholecar::park() {
  gy::parkingspot* free = nullptr;
  if (const Node* parent = spots.get())
    for (gy::parkingspot* s : parent->getComponentsInChildren<gy::parkingspot>())
      if (s->freeToPark()) {
        free = s;
        break;
      }
  gy::mainconvey* line = mainconveyc.get();
  if (!free) {
    // A full parking halts the whole line until a spot frees.
    if (line) {
      line->stopsell = true;
      line->stop = true;
    }
    return;
  }

  // 1. and 2. The car takes the spot: its body is solid again (the station switched it off when
  // it loaded the car body onto a truck), and its zone opens for salesmen and sell points.
  if (Collider* b = body()) b->setEnabled(true);
  if (Collider* z = zone()) z->setEnabled(true);
  parkingspot = free;
  free->spot = true;
  node().setPosition(free->node().position());
  parked = true;
  if (ParticleEffect* smoke = exhasut.get()) smoke->play();
  rollon = false;

  // 3. The first parked car sends the tutorial to the sale. The truck last driven shows its
  // guide arrow again, if it is a truck with an arrow still in use.
  LoadTut();
  if (levelLoader.tut == tutorial::kFirstParked) {
    cameramovement* r = rig();
    if (r) r->selltut();
    levelLoader.tut = tutorial::kSellCar;
    SaveTut();
    const Node* last = r ? r->target1.get() : nullptr;
    if (const gy::towcar* truck = last ? last->getComponent<gy::towcar>() : nullptr)
      if (truck->arrowshow) setActive(truck->arrow, true);
  }

  // 4. The line runs again.
  if (line) {
    line->stop = false;
    line->stopsell = false;
  }
  done = true;
}

// [SECTION] The player and the trucks

void wholecar::onContactBegin(Collider& other) {
  Node& body = other.bodyNode();
  if (body.compareTag("Player")) {
    gy::player* hub = body.getComponent<gy::player>();
    // Only a parked car that nobody has taken, and a character with free hands not at a wheel.
    if (!hub || ondrive || !done || hub->carry || hub->cardrive) return;
    board(body, *hub);
    return;
  }
  if (body.compareTag("tow") && !ondrive) {
    gy::towcar* truck = body.getComponent<gy::towcar>();
    if (truck && !truck->carryg && !truck->carryt && !truck->carrye && !truck->carryc)
      truck->onparkt();
  }
}

void wholecar::board(Node& who, gy::player& hub) {
  // 1. The spot is free again at once.
  ondrive = true;
  if (gy::parkingspot* s = parkingspot.get()) {
    s->spot = false;
    s->picked = false;
    s->leaving = node().handle();
  }

  // 2. and 3. The character takes the wheel and vanishes into the car.
  character = who.handle();
  hub.car = node().handle();
  hub.cardrive = true;
  hub.wholecard = true;
  for (SkinnedRenderer* r : who.getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(false);
  if (auto* body = who.getComponent<RigidBody>()) body->isKinematic = true;
  if (auto* capsule = who.getComponentInChildren<CapsuleCollider>(true)) capsule->setEnabled(false);

  // 4. The joystick pushes the car from now on, turning it only about the vertical.
  if (auto* body = node().getComponent<RigidBody>()) {
    body->isKinematic = false;
    body->clearConstraints();
    body->freezeRotation(true, false, true);
  } else {
    warn("has no rigid body; the joystick cannot drive it");
  }

  // 5. The camera locks on.
  if (cameramovement* r = rig()) {
    r->target1 = node().handle();
    r->drive = true;
  }

  // 6. A guide arrow the character brought from its truck moves onto this car, once and only
  // while that truck's guide is on: the hub lets go of the truck, so the next car boarded does
  // not take the arrow or count its run again.
  if (gy::towcar* truck = hub.towcar.get(); truck && truck->arrowshow) {
    towcar = truck;
    truck->arrownum += 1;
    if (Node* a = truck->arrow.get()) {
      a->setPosition(node().position() + kArrowAbove * kWorldUp);
      a->setParent(&node(), true);
    }
  }
  hub.towcar = {};
}

void wholecar::getout() {
  Node* who = character.get();
  if (!who) return;
  who->setPosition(node().position() - kStepAside * node().right());
  if (gy::player* hub = who->getComponent<gy::player>()) {
    hub->cardrive = false;
    hub->wholecard = false;
  }
  for (SkinnedRenderer* r : who->getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(true);
  if (auto* capsule = who->getComponentInChildren<CapsuleCollider>(true)) capsule->setEnabled(true);
  if (auto* body = who->getComponent<RigidBody>()) body->isKinematic = false;
  if (cameramovement* r = rig()) r->drive = false;
}

// [SECTION] A salesman takes the car

void wholecar::onTriggerEnter(Collider& other) {
  if (!zoneOpen()) return;
  Node& who = other.node();
  if (!who.compareTag("salesman") || ondrive || !standsOnItsSpot()) return;
  gy::salesman* man = who.getComponent<gy::salesman>();
  if (!man || !man->onwork || man->driving) return;
  takenBy(*man);
}

// Parked and still where it parked: a car lifted off its spot by a tow keeps `done`, and its
// spot may hold the next car by now.
bool wholecar::standsOnItsSpot() const {
  const gy::parkingspot* s = parkingspot.get();
  return done && s && s->spot && vecEqual(node().position(), s->node().position());
}

void wholecar::takenBy(gy::salesman& man) {
  Node& who = man.node();
  gy::parkingspot& mine = *parkingspot.get();

  // 1. and 2. The spot is free again and the salesman vanishes into the car.
  ondrive = true;
  mine.spot = false;
  mine.leaving = node().handle();
  salesman = who.handle();
  for (SkinnedRenderer* r : who.getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(false);

  // 3. Its claim moves to this car's spot; a claim on another car is let go.
  if (gy::parkingspot* old = man.spot1.get()) old->picked = false;
  man.spot1 = &mine;

  // 4. and 5. It waits at home, out of everyone's way, until the car has been driven.
  man.setWalk(false);
  if (auto* c = who.getComponent<Collider>()) c->setEnabled(false);
  man.driving = true;
  mine.picked = false;
  if (const Node* home = man.startpos.get()) {
    if (NavMeshAgent* agent = man.nav.get()) {
      agent->warp(home->position());
      agent->setDestination(home->position());
    } else {
      who.setPosition(home->position());
    }
  }

  // 6. The car turns only about the vertical, as when the player drives it.
  if (auto* body = node().getComponent<RigidBody>()) {
    body->isKinematic = false;
    body->clearConstraints();
    body->freezeRotation(true, false, true);
  }
  gotosalepoint = true;
}

// [SECTION] The salesman's route

// A salesman's drive pauses while the player drives another finished car, and resumes when the
// player gets out. A car paused right beside the player's could hem it in for good (the player
// cannot get out before the sell point, and the car waits for that), so one within
// kBesideThePlayer of the player's car drives on, out of its way, and pauses once clear of it.
bool wholecar::heldForThePlayer() const {
  const gy::player* hub = player.get();
  if (!hub || !hub->wholecard) return false;
  const Node* theirs = hub->car.get();
  if (!theirs) return true;
  const glm::vec3 apart = theirs->position() - node().position();
  return glm::length(glm::vec2(apart.x, apart.z)) > kBesideThePlayer;
}

void wholecar::driveToSale() {
  Node* who = salesman.get();
  gy::salesman* man = who ? who->getComponent<gy::salesman>() : nullptr;
  if (!man) {
    gotosalepoint = false;  // nobody to bring back: the car stays where it is
    return;
  }
  if (auto* body = node().getComponent<RigidBody>()) body->isKinematic = true;
  // A route shorter than two points ends at its last point (at once without any).
  const auto at = static_cast<std::size_t>(igo);
  if (igo < 0 || at >= man->pointstogo.size()) {
    bringBack(*man);
    return;
  }
  const Node* point = man->pointstogo[at].get();
  if (!point) {
    warn("drives to a missing route point " + std::to_string(igo) + " of " + who->path());
    bringBack(*man);
    return;
  }
  if (!driveTowards(point->position(), kRouteSpeed)) return;
  if (igo == 0)
    igo = 1;
  else
    bringBack(*man);
}

// The route has ended: the salesman is back at home, seen and solid again.
void wholecar::bringBack(gy::salesman& man) {
  Node& who = man.node();
  for (SkinnedRenderer* r : who.getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(true);
  if (const Node* home = man.startpos.get()) {
    if (NavMeshAgent* agent = man.nav.get())
      agent->warp(home->position());
    else
      who.setPosition(home->position());
  }
  if (auto* c = who.getComponent<Collider>()) c->setEnabled(true);
  man.driving = false;
  gotosalepoint = false;
}

// [SECTION] The sell point

void wholecar::onTriggerStay(Collider& other) {
  if (!zoneOpen()) return;
  if (!other.node().compareTag("sellpoint")) return;
  gy::parkingspot* point = other.node().getComponentInParent<gy::parkingspot>();
  if (!point) {
    warn("stands in " + other.node().path() + ", tagged sellpoint but with no parkingspot");
    return;
  }
  // Once per car, only while no other sale of this point is under way, and not before a
  // salesman's route has ended (the sale would drive the car off while the route still moves it).
  if (onesell || gotosalepoint || point->selling || !point->frontCustomer()) return;
  handOver(*point);
}

void wholecar::handOver(gy::parkingspot& point) {
  // 1. and 2. The driver gets out and the customers are called.
  if (character) getout();
  point.triggercustomers();
  point.car = node().handle();
  sellingpoint = point.node().handle();

  // 3. The front wheels straighten.
  if (Node* l = wfl.get()) l->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
  if (Node* r = wfr.get()) r->setLocalEulerAngles({0.0f, -90.0f, 0.0f});

  // 4. The guide arrow's run is over.
  onesell = true;
  if (gy::towcar* truck = towcar.get()) {
    setActive(truck->arrow, false);
    truck->arrowoff();
  }

  // 5.
  point.selling = true;
}

// [SECTION] Sold

void wholecar::driveOff() {
  if (auto* body = node().getComponent<RigidBody>()) body->isKinematic = true;
  const Node* point = sellingpoint.get();
  const Node* exit = point && isold >= 0 ? point->child(static_cast<std::size_t>(isold)) : nullptr;
  if (!exit) {
    // A sell point without its exits: the car leaves at once.
    leave();
    return;
  }
  if (!driveTowards(exit->position(), kExitSpeed)) return;
  if (isold < kLastExit)
    ++isold;
  else
    leave();
}

// A car that has driven off is never seen again: it is hidden, and recycled at the end of the
// frame so that hours of sales do not pile up hidden cars.
void wholecar::leave() {
  node().setActive(false);
  scene().destroy(node());
}

// [SECTION] Who the car meets

Collider* wholecar::body() const {
  for (const auto& c : node().components())
    if (auto* capsule = c->as<CapsuleCollider>(); capsule && !capsule->isTrigger) return capsule;
  return nullptr;
}

// Zone events arrive through the body as well; they count only while the zone is open.
bool wholecar::zoneOpen() const {
  const Collider* z = zone();
  return z && z->enabled();
}

Collider* wholecar::zone() const {
  for (const auto& c : node().components())
    if (auto* col = c->as<Collider>(); col && col->isTrigger) return col;
  return nullptr;
}

cameramovement* wholecar::rig() const {
  return cameramovement::onMainCamera(scene());
}

void wholecar::warn(const std::string& what) {
  scene().log().write("wholecar " + node().path() + " " + what);
}

}  // namespace gy
