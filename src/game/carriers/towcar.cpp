#include "game/carriers/towcar.hpp"

#include <string>

#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/state/tutorial_steps.hpp"
#include "game/tutorial/tut.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void towcar::describe(TypeBuilder<towcar>& t) {
  t.field("fillhop", &towcar::fillhop)
      .field("fill", &towcar::fill)
      .field("character", &towcar::character)
      .field("driver", &towcar::driver)
      .field("chassis", &towcar::chassis)
      .field("tires", &towcar::tires)
      .field("engines", &towcar::engines)
      .field("carbody", &towcar::carbody)
      .field("chassisheight", &towcar::chassisheight)
      .field("enginesheight", &towcar::enginesheight)
      .field("carbodyheight", &towcar::carbodyheight)
      .field("heightc", &towcar::heightc)
      .field("chassisroller", &towcar::chassisroller)
      .field("chassisadded", &towcar::chassisadded)
      .field("tiresadded", &towcar::tiresadded)
      .field("enginesadded", &towcar::enginesadded)
      .field("carbodyadded", &towcar::carbodyadded)
      .field("tiresroller", &towcar::tiresroller)
      .field("enginesroller", &towcar::enginesroller)
      .field("carbodyroller", &towcar::carbodyroller)
      .field("handtut", &towcar::handtut)
      .field("one", &towcar::one)
      .field("carryg", &towcar::carryg)
      .field("carryt", &towcar::carryt)
      .field("carrye", &towcar::carrye)
      .field("carryc", &towcar::carryc)
      .field("parktext", &towcar::parktext)
      .field("arrowlook", &towcar::arrowlook)
      .field("arrow", &towcar::arrow)
      .field("arrowshow", &towcar::arrowshow)
      .field("arrownum", &towcar::arrownum)
      .op("onparkt", &towcar::onparkt)
      .op("offparkt", &towcar::offparkt)
      .op("getout", &towcar::getout)
      .op("arrowoff", &towcar::arrowoff)
      .routine("DoChassis", &towcar::DoChassis)
      .routine("dotire", &towcar::dotire)
      .routine("doengine", &towcar::doengine)
      .routine("docarbody", &towcar::docarbody);
}

namespace {

constexpr float kParkHint = 3.0f;    // seconds the parking hint stays
constexpr float kStepAside = 2.0f;   // the driver gets out this far to the truck's left
constexpr float kArrowAbove = 3.2f;  // the guide arrow rides this high over the character
constexpr int kArrowAtStacker = 8;   // arrow step taken when the driver gets out

}  // namespace

// [SECTION] Saved state

void towcar::LoadTut() {
  levelLoader.load(Key::tut, storeOf(*this));
}
void towcar::SaveTut() {
  levelLoader.save(Key::tut, storeOf(*this));
}
void towcar::LoadArrowtut() {
  levelLoader.load(Key::arrowtut, storeOf(*this));
}
void towcar::SaveArrowtut() {
  levelLoader.save(Key::arrowtut, storeOf(*this));
}

// [SECTION] Start and frame

void towcar::live() {
  ownChildren_ = unloading::ownChildren(node());
}

void towcar::start() {
  LoadTut();
  if (levelLoader.tut == tutorial::kBoardTruck) setActive(handtut, true);
  if (arrow) {
    LoadArrowtut();
    arrowshow = levelLoader.arrowtut <= 0;
  }
}

void towcar::update() {
  turnArrow();
  if (!fill) return;
  Image* ring = fillhop.get();
  if (!ring) {
    warn("has no boarding ring (fillhop); nobody can board");
    stopBoarding();
    return;
  }
  // The ring sums frame times: a full second of unbroken contact boards.
  ring->setFillAmount(ring->fillAmount() + scene().clock().deltaTime());
  if (ring->fillAmount() >= 1.0f) board();
}

void towcar::turnArrow() {
  if (!arrowshow) return;
  Node* a = arrow.get();
  if (!a) return;
  if (arrownum < 0 || static_cast<std::size_t>(arrownum) >= arrowlook.size()) {
    if (!arrowWarned_)
      warn("has no guide-arrow target " + std::to_string(arrownum) + " (arrowlook holds " +
           std::to_string(arrowlook.size()) + ")");
    arrowWarned_ = true;
    return;
  }
  const Node* target = arrowlook[static_cast<std::size_t>(arrownum)].get();
  if (!target) return;
  // Only the turn about the vertical is kept, so the arrow never tips.
  glm::quat q = lookRotation(target->position() - a->position(), kWorldUp);
  q.x = 0.0f;
  q.z = 0.0f;
  if (q.y * q.y + q.w * q.w < 1e-12f) return;
  a->setRotation(glm::normalize(q));
}

// [SECTION] Boarding

void towcar::onContactBegin(Collider& other) {
  Node& body = other.bodyNode();
  if (!body.compareTag("Player")) return;
  const player* hub = body.getComponent<player>();
  if (!hub) {
    warn("was touched by " + body.path() + ", tagged Player but without a player hub");
    return;
  }
  // A character already at a wheel (of this truck or any other vehicle) does not board again.
  if (hub->carry || hub->cardrive) return;
  toucher_ = body.handle();
  showRing(true);
  fill = true;
}

void towcar::onContactEnd(Collider& other) {
  if (!other.bodyNode().compareTag("Player")) return;
  stopBoarding();
}

void towcar::showRing(bool on) {
  if (const Image* ring = fillhop.get())
    if (Node* container = ring->node().parent()) container->setActive(on);
}

void towcar::stopBoarding() {
  showRing(false);
  if (Image* ring = fillhop.get()) ring->setFillAmount(0.0f);
  fill = false;
  toucher_ = {};
}

void towcar::board() {
  Node* who = toucher_.get();
  player* hub = who ? who->getComponent<player>() : nullptr;
  // Whoever got behind another wheel while this ring filled stays there.
  if (!hub || hub->cardrive) {
    stopBoarding();
    return;
  }

  // 1. The first boarding of a game moves the tutorial on.
  LoadTut();
  if (levelLoader.tut == tutorial::kBoardTruck) {
    levelLoader.tut = tutorial::kDriveToRoller;
    SaveTut();
    setActive(handtut, false);
    if (const TUT* t = hints()) {
      if (const Text* first = t->ftut.get()) first->node().setActive(false);
      setActive(t->arrowshow, true);
      setActive(t->arrowtext, true);
    }
  }

  // 2. The character takes the wheel of this truck, and only now.
  stopBoarding();
  character = who->handle();
  hub->car = node().handle();
  hub->cardrive = true;

  // 3. The character vanishes into the cab.
  for (SkinnedRenderer* r : who->getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(false);
  if (auto* body = who->getComponent<RigidBody>()) body->isKinematic = true;
  if (auto* capsule = who->getComponentInChildren<CapsuleCollider>(true))
    capsule->setEnabled(false);

  // 4. The truck is pushed by the joystick from now on, turning only about the vertical.
  if (auto* body = node().getComponent<RigidBody>()) {
    body->isKinematic = false;
    body->clearConstraints();
    body->freezeRotation(true, false, true);
  } else {
    warn("has no rigid body; the joystick cannot drive it");
  }

  // 5. to 7. The camera locks on; the driver figure and the guide arrow appear.
  if (cameramovement* r = rig()) {
    r->target1 = node().handle();
    r->drive = true;
  }
  setActive(driver, true);
  if (arrowshow) setActive(arrow, true);
}

// [SECTION] Zones: rollers and the stacker

void towcar::onTriggerEnter(Collider& other) {
  Node& zone = other.node();
  if (zone.compareTag("stacker")) {
    parkAtStacker();
    return;
  }
  if (const PartKind* kind = kindOfRollerZone(zone)) enterRoller(zone, *kind);
}

void towcar::parkAtStacker() {
  // Only the truck the player is driving lets its driver out; an empty or parked truck pushed
  // into the zone has nobody to let out.
  if (!drivingHub()) return;
  setActive(parktext, false);
  getout();
  if (arrowshow && arrownum == kArrowAtStacker) arrownum = kArrowAtStacker + 1;
}

void towcar::getout() {
  Node* who = character.get();
  if (!who) return;
  player* hub = who->getComponent<player>();

  who->setPosition(node().position() - kStepAside * node().right());
  if (hub) hub->cardrive = false;
  for (SkinnedRenderer* r : who->getComponentsInChildren<SkinnedRenderer>(true))
    r->setEnabled(true);
  if (auto* capsule = who->getComponentInChildren<CapsuleCollider>(true)) capsule->setEnabled(true);
  if (auto* body = who->getComponent<RigidBody>()) body->isKinematic = false;
  if (cameramovement* r = rig()) r->drive = false;  // target1 stays on the truck
  setActive(driver, false);

  if (arrowshow) {
    if (hub) hub->towcar = this;
    if (Node* a = arrow.get()) {
      a->setPosition(who->position() + kArrowAbove * kWorldUp);
      a->setParent(who, true);
    }
  }
}

void towcar::enterRoller(Node& zone, const PartKind& kind) {
  // The first roller zone after the first boarding ends the driving hint, loaded or not.
  LoadTut();
  if (levelLoader.tut == tutorial::kDriveToRoller) {
    levelLoader.tut = tutorial::kFirstParked;
    SaveTut();
    if (const TUT* t = hints()) {
      setActive(t->arrowshow, false);
      setActive(t->arrowtext, false);
    }
  }

  unloading::arrive(*this, kind, zone);
  // The arrow points at the roller one step after the station.
  const int atRoller = kind.arrow + 1;
  if (arrowshow && arrownum == atRoller) arrownum = atRoller + 1;
}

// [SECTION] Unloading

Routine towcar::DoChassis() {
  return unloading::unload(*this, Part::Chassis, ownChildren_);
}
Routine towcar::dotire() {
  return unloading::unload(*this, Part::Tires, ownChildren_);
}
Routine towcar::doengine() {
  return unloading::unload(*this, Part::Engines, ownChildren_);
}
Routine towcar::docarbody() {
  return unloading::unload(*this, Part::CarBody, ownChildren_);
}

void towcar::unloaded(const PartKind& kind) {
  this->*kind.carry = false;
}

// [SECTION] Parking hint and guide arrow

void towcar::onparkt() {
  setActive(parktext, true);
  invoke(&towcar::offparkt, kParkHint);
}

void towcar::offparkt() {
  setActive(parktext, false);
}

void towcar::arrowoff() {
  arrowshow = false;
  LoadArrowtut();
  levelLoader.arrowtut += 1;
  SaveArrowtut();
}

// [SECTION] Who the truck meets

cameramovement* towcar::rig() const {
  return cameramovement::onMainCamera(scene());
}

TUT* towcar::hints() const {
  const Camera* main = Camera::main(scene());
  return main ? main->node().getComponentInChildren<TUT>(true) : nullptr;
}

player* towcar::drivingHub() const {
  Node* who = character.get();
  player* hub = who ? who->getComponent<player>() : nullptr;
  return hub && hub->cardrive && hub->car == NodeRef(&node()) ? hub : nullptr;
}

void towcar::warn(const std::string& what) {
  scene().log().write("towcar " + node().path() + " " + what);
}

}  // namespace gy
