#include "game/production/rollers.hpp"

#include <algorithm>

#include "game/production/chassis.hpp"
#include "game/production/mainconvey.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"

namespace gy {

namespace {

// Local rotations of parts mounted on a chassis.
constexpr glm::vec3 kLeftTire{180.0f, 0.0f, 0.0f};
constexpr glm::vec3 kRightTire{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kEngine{0.0f, 0.0f, 0.0f};
// The chassis's mount point of the engine (0 to 3 hold the tires).
constexpr std::size_t kEngineMount = 4;
// A ready chassis roller waits this long before its first release.
constexpr double kFeedDelay = 2.5;

chassis* chassisOf(NodeRef n) {
  Node* node = n.get();
  return node ? node->getComponent<chassis>() : nullptr;
}

// Makes `part` a child of the chassis at its mount point `k`, turned by `euler`.
void mountOn(Node& part, Node& on, std::size_t k, glm::vec3 euler) {
  const chassis* c = on.getComponent<chassis>();
  const Node* point = c ? c->mount(k) : nullptr;
  part.setParent(&on, true);
  part.setLocalEulerAngles(euler);
  part.setLocalPosition(point ? point->localPosition() : glm::vec3(0.0f));
}

}  // namespace

// [SECTION] What the rollers share

void feederroller::describe(TypeBuilder<feederroller>& t) {
  t.field("animator", &feederroller::animator)
      .field("mainconvey", &feederroller::mainconvey)
      .field("mainconveyc", &feederroller::mainconveyc);
}

void feederroller::start() {
  if (Node* line = mainconvey.get()) mainconveyc = line->getComponent<gy::mainconvey>();
  animator = node().getComponent<Animator>();
}

void feederroller::live() {
  ownChildren_.clear();
  for (Node* c : node().children())
    ownChildren_.push_back(c->handle());
}

Node* feederroller::topPart(std::size_t below) const {
  const std::size_t n = node().childCount();
  if (below >= n) return nullptr;
  Node* top = node().child(n - 1 - below);
  return isPart(*top) ? top : nullptr;
}

bool feederroller::isPart(const Node& n) const {
  if (n.getComponent<chassis>() || n.getComponent<wholecar>()) return false;
  return std::none_of(ownChildren_.begin(), ownChildren_.end(),
                      [&](const NodeRef& own) { return own.get() == &n; });
}

void feederroller::setRoll(bool on) {
  if (Animator* a = animator.get()) a->setBool("roll", on);
}

void feederroller::fire(const char* trigger) {
  if (Animator* a = animator.get()) a->setTrigger(trigger);
}

void feederroller::playEffect() {
  if (auto* fx = node().getComponentInChildren<ParticleEffect>()) fx->play();
}

// [SECTION] Chassis roller: the feed

void chassisroller::describe(TypeBuilder<chassisroller>& t) {
  t.field("chassis", &chassisroller::chassis)
      .field("numheight", &chassisroller::numheight)
      .field("chassisadded", &chassisroller::chassisadded)
      .field("height", &chassisroller::height)
      .field("rollon", &chassisroller::rollon)
      .field("one", &chassisroller::one)
      .field("time", &chassisroller::time)
      .op("play", &chassisroller::play)
      .op("negate", &chassisroller::negate)
      .op("begin", &chassisroller::begin)
      .op("LoadConveys", &chassisroller::LoadConveys)
      .routine("DoRoll", &chassisroller::DoRoll);
}

bool chassisroller::isPart(const Node& n) const {
  return n.getComponent<gy::chassis>() != nullptr;
}

void chassisroller::LoadConveys() {
  levelLoader.load(Key::conveyspeed, storeOf(*this));
}

void chassisroller::play() {
  chassisadded = numheight;  // the chassis really on the roller
  startRoutine(DoRoll());
}

void chassisroller::negate() {
  play();
}

void chassisroller::begin() {}

void chassisroller::update() {
  const gy::mainconvey* line = mainconveyc.get();
  const bool ready = line && !line->stop && chassisadded > 0 && rollon;
  if (ready) {
    setRoll(true);
    if (!one && scene().clock().time() - static_cast<double>(time) > kFeedDelay) {
      LoadConveys();
      play();
      one = true;
    }
    return;
  }
  setRoll(false);
  stopAllRoutines();  // aborts a running feed
  one = false;
  time = static_cast<float>(scene().clock().time());
}

Routine chassisroller::DoRoll() {
  LoadConveys();
  for (int i = 0; i < chassisadded; ++i) {
    Node* top = topPart();
    const gy::mainconvey* line = mainconveyc.get();
    const Node* first = line && !line->points.empty() ? line->points[0].get() : nullptr;
    // Something else on top, or nowhere to put it: the feed stops where it is.
    if (!top || !first) co_return;
    top->setParent(nullptr, true);
    gy::chassis& c = *top->getComponent<gy::chassis>();
    c.mainconvey = mainconvey;
    c.mainconveyc = mainconveyc;
    top->setPosition(first->position());
    c.roll = true;
    --numheight;
    co_await seconds(levelLoader.conveyspeed + 1.0f);
  }
  numheight = 0;
  chassisadded = 0;
}

// [SECTION] Tires roller: two pairs per chassis

void tiresroller::describe(TypeBuilder<tiresroller>& t) {
  t.field("tires", &tiresroller::tires)
      .field("numheight", &tiresroller::numheight)
      .field("tiresadded", &tiresroller::tiresadded)
      .field("height", &tiresroller::height)
      .field("rollon", &tiresroller::rollon)
      .field("leftwheel", &tiresroller::leftwheel)
      .field("rightwheel", &tiresroller::rightwheel)
      .field("addtochassis", &tiresroller::addtochassis)
      .field("chassis", &tiresroller::chassis)
      .field("goup", &tiresroller::goup)
      .field("goups", &tiresroller::goups)
      .field("tmpleftwheel", &tiresroller::tmpleftwheel)
      .field("tmprightwheel", &tiresroller::tmprightwheel)
      .op("goupt", &tiresroller::goupt)
      .op("refill", &tiresroller::refill)
      .op("goupst", &tiresroller::goupst);
}

void tiresroller::goupt() {
  goup = true;
}
void tiresroller::goupst() {
  goups = true;
}
void tiresroller::refill() {
  stage();
}

// Puts the top two tires where a pair waits; false (and nothing moved) unless both are tires.
bool tiresroller::stage() {
  Node* left = topPart(0);
  Node* right = topPart(1);
  if (!left || !right) return false;
  tmpleftwheel = left;
  tmprightwheel = right;
  for (auto [tire, at] : {std::pair{left, leftwheel.get()}, std::pair{right, rightwheel.get()}}) {
    if (!at) continue;
    tire->setLocalPosition(at->localPosition());
    tire->setLocalRotation(at->localRotation());
  }
  numheight -= 2;
  tiresadded -= 2;
  return true;
}

// Mounts the staged pair on the served chassis's mount points `first` and `first` + 1.
void tiresroller::mount(std::size_t first) {
  Node* on = chassis.get();
  Node* left = tmpleftwheel.get();
  Node* right = tmprightwheel.get();
  if (!on) return;
  if (left) mountOn(*left, *on, first, kLeftTire);
  if (right) mountOn(*right, *on, first + 1, kRightTire);
}

void tiresroller::update() {
  // Step 1: a served chassis: stage its first pair.
  if (addtochassis && rollon && stage()) {
    setRoll(true);
    addtochassis = false;
  }
  // Step 2: pair one goes on.
  if (goup) {
    mount(0);
    goup = false;
  }
  // Step 3: pair two goes on.
  if (goups) {
    mount(2);
    goups = false;
    setRoll(false);
  }
}

// [SECTION] Engines roller

void enginesroller::describe(TypeBuilder<enginesroller>& t) {
  t.field("engines", &enginesroller::engines)
      .field("numheight", &enginesroller::numheight)
      .field("enginesadded", &enginesroller::enginesadded)
      .field("height", &enginesroller::height)
      .field("rollon", &enginesroller::rollon)
      .field("addtochassis", &enginesroller::addtochassis)
      .field("chassis", &enginesroller::chassis)
      .field("goup", &enginesroller::goup)
      .op("goupt", &enginesroller::goupt);
}

void enginesroller::goupt() {
  goup = true;
  playEffect();
}

void enginesroller::update() {
  // Step 1: a served chassis without an engine starts its fitting.
  if (addtochassis && rollon) {
    gy::chassis* served = chassisOf(chassis);
    if (served && !served->engineadded) {
      setRoll(true);
      addtochassis = false;
      served->engineadded = true;
    }
  }
  // Step 2: the engine reaches the chassis.
  if (goup) {
    Node* engine = topPart();
    Node* on = chassis.get();
    if (!engine || !on) return;  // acts once an engine is on top and a chassis served
    mountOn(*engine, *on, kEngineMount, kEngine);
    --numheight;
    --enginesadded;
    goup = false;
    setRoll(false);
  }
}

// [SECTION] Car-body roller: the hand-over

void carbodyroller::describe(TypeBuilder<carbodyroller>& t) {
  t.field("carbody", &carbodyroller::carbody)
      .field("numheight", &carbodyroller::numheight)
      .field("carbodyadded", &carbodyroller::carbodyadded)
      .field("height", &carbodyroller::height)
      .field("rollon", &carbodyroller::rollon)
      .field("carbodyattach", &carbodyroller::carbodyattach)
      .field("chassis", &carbodyroller::chassis)
      .field("addtochassis", &carbodyroller::addtochassis)
      .field("instock", &carbodyroller::instock)
      .field("attached", &carbodyroller::attached)
      .field("attachedcar", &carbodyroller::attachedcar)
      .field("pspots", &carbodyroller::pspots)
      .field("io", &carbodyroller::io)
      .op("attachcar", &carbodyroller::attachcar)
      .op("puton", &carbodyroller::puton);
}

bool carbodyroller::isPart(const Node& n) const {
  return n.getComponent<wholecar>() != nullptr;
}

void carbodyroller::update() {
  // Step 1: empty-handed with a car body on the stack: grab it.
  if (carbodyadded >= 1 && !instock && rollon) {
    if (Node* car = topPart()) {
      attachedcar = car;
      fire("grab");
      instock = true;
      --numheight;
      --carbodyadded;
    }
  }
  // Step 2: the held body follows the hook.
  if (attached) {
    Node* car = attachedcar.get();
    const Node* hook = carbodyattach.get();
    if (car && hook) car->setPosition(hook->position());
  }
  // Step 3: a served chassis without a body gets the one held.
  if (addtochassis && instock) {
    gy::chassis* served = chassisOf(chassis);
    if (served && !served->carbodyadded) {
      fire("roll");
      served->carbodyadded = true;
      addtochassis = false;
    }
  }
}

void carbodyroller::attachcar() {
  Node* car = attachedcar.get();
  wholecar* body = car ? car->getComponent<wholecar>() : nullptr;
  if (!body) return;
  if (const Node* hook = carbodyattach.get()) car->setPosition(hook->position());
  body->mainconvey = mainconvey;
  body->mainconveyc = mainconveyc;
  body->spots = pspots;
  attached = true;
}

void carbodyroller::puton() {
  attached = false;
  Node* car = attachedcar.get();
  if (wholecar* body = car ? car->getComponent<wholecar>() : nullptr) {
    // The car rides on from `io`, kept on the path: the nearest point there is.
    const gy::mainconvey* line = mainconveyc.get();
    const int last = line ? static_cast<int>(line->points.size()) - 1 : -1;
    body->i = last >= 0 ? std::clamp(io, 0, last) : io;
    body->puton();
  }
  // The chassis is retired with its tires and engine, and recycled at the end of the frame.
  if (Node* served = chassis.get()) {
    served->setActive(false);
    scene().destroy(*served);
  }
  if (car) car->setParent(nullptr, true);
  instock = false;
  playEffect();
}

}  // namespace gy
