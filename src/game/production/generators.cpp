#include "game/production/generators.hpp"

#include <algorithm>
#include <type_traits>

#include "game/carriers/factoryworker.hpp"
#include "game/carriers/towcar.hpp"
#include "game/feedback/cues.hpp"
#include "game/production/part_kind.hpp"
#include "game/production/rollers.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

namespace {

// Above this the roller's stock freezes every station: the bar stays at 0.
constexpr int kFrozenAbove = 17;

glm::vec3 positionOf(NodeRef anchor, const Node& fallback) {
  const Node* n = anchor.get();
  return n ? n->position() : fallback.position();
}

}  // namespace

// [SECTION] The shared station

void partgenerator::describe(TypeBuilder<partgenerator>& t) {
  t.field("fill", &partgenerator::fill)
      .field("whichtogenerate", &partgenerator::whichtogenerate)
      .field("fplace", &partgenerator::fplace)
      .field("stplace", &partgenerator::stplace)
      .field("generatedsofar", &partgenerator::generatedsofar)
      .field("height", &partgenerator::height)
      .field("numheight", &partgenerator::numheight)
      .field("rot", &partgenerator::rot)
      .field("q", &partgenerator::q)
      .field("towcar", &partgenerator::towcar)
      .field("worker", &partgenerator::worker)
      .field("one", &partgenerator::one)
      .field("stop", &partgenerator::stop)
      .field("enter", &partgenerator::enter)
      .op("whichchassis", &partgenerator::whichchassis)
      .op("Loadspeed", &partgenerator::Loadspeed)
      .routine("DoCheck", &partgenerator::DoCheck)
      .routine("DoCheck1", &partgenerator::DoCheck1);
}

void partgenerator::loadLevel() {
  levelLoader.load(kind_->level, storeOf(*this));
}
void partgenerator::loadCapacity() {
  levelLoader.load(kind_->capacity, storeOf(*this));
}
void partgenerator::Loadspeed() {
  levelLoader.load(kind_->speed, storeOf(*this));
}

int partgenerator::refreshLevel() {
  loadLevel();
  return levelLoader.*kind_->levelField;
}

void partgenerator::whichchassis() {
  loadCapacity();
  const int level = refreshLevel();
  // A chassis, tire or engine level outside 0 to 6 keeps the model chosen before.
  if (kind_->picksModel || (level >= 0 && level <= 6)) whichtogenerate = level;
}

void partgenerator::start() {
  whichchassis();
  q = eulerToQuat(rot);
  if (Ref<Animator>* a = animatorField()) *a = Ref<Animator>(node().getComponent<Animator>());
}

void partgenerator::setGenerate(bool on) {
  if (Ref<Animator>* a = animatorField())
    if (Animator* anim = a->get()) anim->setBool("generate", on);
}

void partgenerator::update() {
  // Step 1: a halted station stays halted while its roller is overfull.
  if (stop) {
    if (stock() > kFrozenAbove) return;
    stop = false;
  }
  Image* bar = fill.get();
  if (!bar) return;

  // Step 2: the speed is read every frame, so a bought upgrade acts at once.
  Loadspeed();
  // Step 3: the bar runs while the stack has room.
  if (generatedsofar < levelLoader.*kind_->capacityField) {
    const float step = levelLoader.*kind_->speedField * scene().clock().deltaTime();
    bar->setFillAmount(std::min(1.0f, bar->fillAmount() + step));
  }
  // Step 4.
  if (bar->fillAmount() >= 0.8f && generatedsofar == 0) setGenerate(true);
  // Step 5: a cycle ends when the bar is full.
  if (bar->fillAmount() != 1.0f) return;

  // Step 6.
  loadCapacity();
  if (kind_->picksModel) {
    const int level = refreshLevel();
    Random& random = scene().random();
    if (level == 1) whichtogenerate = random.range(0, 2);
    // The level below or the level itself: drawn as 0 or 1 above level - 1, so that a level at
    // the top of an int takes no value it cannot hold.
    if (level >= 2) whichtogenerate = level - 1 + random.range(0, 2);
  }
  bar->setFillAmount(0.0f);

  // Step 7: a full stack or a well-stocked roller makes the cycle produce nothing.
  if (generatedsofar >= levelLoader.*kind_->capacityField || stock() > kind_->haltAbove) {
    stop = true;
    return;
  }
  // Step 8.
  produce();
}

void partgenerator::produce() {
  std::vector<NodeRef>& models = templates();
  // A level beyond the array (or below 0) takes the nearest model there is.
  const Node* model = models.empty()
                          ? nullptr
                          : models[static_cast<std::size_t>(std::clamp(
                                       whichtogenerate, 0, static_cast<int>(models.size()) - 1))]
                                .get();
  if (!model) {
    if (!warnedEmpty_)
      scene().log().write(node().path() + ": no part template to clone, producing nothing");
    warnedEmpty_ = true;
    return;
  }

  Node& station = node();
  glm::vec3 at;
  glm::quat turn = q;
  if (kind_->twoPiles) {
    at = positionOf(generatedsofar < 6 ? fplace : stplace, station) +
         height * static_cast<float>(numheight);
  } else if (generatedsofar == 0) {
    at = positionOf(fplace, station);
  } else {
    at = positionOf(stplace, station) + height * static_cast<float>(numheight);
    turn = laterRotation();
  }
  Node& part = scene().instantiate(*model, &station);
  part.setPosition(at);
  part.setRotation(turn);
  ++numheight;
  ++generatedsofar;
}

// [SECTION] Carriers

void partgenerator::onTriggerStay(Collider& other) {
  Node& carrier = other.node();
  if (carrier.compareTag("factoryworker")) {
    worker = carrier.handle();
    factoryworker* w = carrier.getComponent<factoryworker>();
    if (!w) return;
    if (generatedsofar > 0 && !one && w->*kind_->serves) {
      one = stop = enter = true;
      startRoutine(DoCheck1());
    } else if (!enter) {
      w->stop = true;  // it waits here for a part
    }
    return;
  }
  if (!carrier.compareTag("tow")) return;
  towcar = carrier.handle();
  gy::towcar* truck = carrier.getComponent<gy::towcar>();
  if (!truck || generatedsofar <= 0 || one) return;
  if (kind_->mostOnTruck >= 0 && truck->*kind_->truck.counter > kind_->mostOnTruck) return;
  for (const PartKind& other : partKinds())
    if (&other != kind_ && truck->*other.carry) return;  // it carries another kind
  // Its own kind's flag does not refuse it: a truck with chassis takes more on top.
  truck->*kind_->carry = true;
  one = stop = true;
  startRoutine(DoCheck());
  if (truck->arrowshow && truck->arrownum == kind_->arrow) ++truck->arrownum;
}

void partgenerator::onTriggerExit(Collider& other) {
  if (other.node().compareTag("factoryworker")) enter = false;
}

Routine partgenerator::DoCheck() {
  return loadOnto<gy::towcar>(towcar);
}

Routine partgenerator::DoCheck1() {
  return loadOnto<factoryworker>(worker);
}

template <class Carrier>
Routine partgenerator::loadOnto(NodeRef carrier) {
  const CarrierSlot<Carrier>& slot = slotOf<Carrier>(*kind_);
  // generatedsofar is read before every part, so a part finished meanwhile goes along too.
  for (int i = 0; i < generatedsofar; ++i) {
    Node* to = carrier.get();
    Carrier* record = to ? to->getComponent<Carrier>() : nullptr;
    if (!record || node().childCount() == 0) {
      // The carrier is gone: what is left of the stack stays, and the next part goes on top.
      generatedsofar -= i;
      numheight = generatedsofar;
      one = stop = false;
      co_return;
    }
    Node* part = node().children().back();
    part->setParent(to, true);
    if constexpr (std::is_same_v<Carrier, gy::towcar>) {
      if (kind_->dropsTruckCapsule)
        if (auto* capsule = part->getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    }
    if (kind_->turnsLoaded) part->setLocalEulerAngles(kind_->loadedEuler);
    const Node* anchor = (record->*slot.anchor).get();
    const glm::vec3 base = anchor ? anchor->localPosition() : glm::vec3(0.0f);
    part->setLocalPosition(base + record->*slot.step * static_cast<float>(record->heightc));
    ++record->heightc;
    ++(record->*slot.counter);
    cue(*this, Cue::pickup, 1.0f + 0.06f * static_cast<float>(i));
    if constexpr (std::is_same_v<Carrier, gy::towcar>) {
      if (i == 0) vibrate(*this, Cue::pickup);  // the player's truck takes a stack
    }
    co_await seconds(kind_->wait);
  }
  generatedsofar = 0;
  numheight = 0;
  setGenerate(false);
  one = stop = false;
  if constexpr (std::is_same_v<Carrier, factoryworker>) {
    if (Node* to = carrier.get())
      if (factoryworker* w = to->getComponent<factoryworker>()) {
        w->stop = false;
        w->carry = true;  // off to its roller
      }
  }
}

// [SECTION] The four kinds

chassisgenerator::chassisgenerator() : partgenerator(partKind(Part::Chassis)) {}

void chassisgenerator::describe(TypeBuilder<chassisgenerator>& t) {
  t.field("allchassis", &chassisgenerator::allchassis)
      .field("animator", &chassisgenerator::animator)
      .field("chassisroller", &chassisgenerator::chassisroller)
      .op("LoadChassis", &chassisgenerator::LoadChassis)
      .op("LoadChassisC", &chassisgenerator::LoadChassisC);
}

int chassisgenerator::stock() const {
  const gy::chassisroller* r = chassisroller.get();
  return r ? r->chassisadded : 0;
}

tiregenerator::tiregenerator() : partgenerator(partKind(Part::Tires)) {}

void tiregenerator::describe(TypeBuilder<tiregenerator>& t) {
  t.field("alltires", &tiregenerator::alltires)
      .field("tiresroller", &tiregenerator::tiresroller)
      .op("LoadTires", &tiregenerator::LoadTires)
      .op("LoadTiresC", &tiregenerator::LoadTiresC);
}

int tiregenerator::stock() const {
  const gy::tiresroller* r = tiresroller.get();
  return r ? r->tiresadded : 0;
}

enginegenerator::enginegenerator() : partgenerator(partKind(Part::Engines)) {}

void enginegenerator::describe(TypeBuilder<enginegenerator>& t) {
  t.field("allengine", &enginegenerator::allengine)
      .field("animator", &enginegenerator::animator)
      .field("enginesroller", &enginegenerator::enginesroller)
      .op("LoadEngine", &enginegenerator::LoadEngine)
      .op("LoadChassisC", &enginegenerator::LoadChassisC);
}

int enginegenerator::stock() const {
  const gy::enginesroller* r = enginesroller.get();
  return r ? r->enginesadded : 0;
}

carbodygenerator::carbodygenerator() : partgenerator(partKind(Part::CarBody)) {}

void carbodygenerator::describe(TypeBuilder<carbodygenerator>& t) {
  t.field("allcar", &carbodygenerator::allcar)
      .field("animator", &carbodygenerator::animator)
      .field("carbodyroller", &carbodygenerator::carbodyroller)
      .field("rot1", &carbodygenerator::rot1)
      .field("q1", &carbodygenerator::q1)
      .field("formula", &carbodygenerator::formula)
      .field("heavy", &carbodygenerator::heavy)
      .op("Loadcarbody", &carbodygenerator::Loadcarbody)
      .op("LoadChassisC", &carbodygenerator::LoadChassisC);
}

void carbodygenerator::start() {
  partgenerator::start();
  q1 = eulerToQuat(rot1);
}

int carbodygenerator::stock() const {
  const gy::carbodyroller* r = carbodyroller.get();
  return r ? r->carbodyadded : 0;
}

int carbodygenerator::refreshLevel() {
  if (heavy) {
    levelLoader.Loadheavy(storeOf(*this));
    return levelLoader.heavy;
  }
  if (formula) {
    levelLoader.Loadformula(storeOf(*this));
    return levelLoader.formula1;
  }
  Loadcarbody();
  return levelLoader.carbody;
}

void formulagenerator::describe(TypeBuilder<formulagenerator>& /*t*/) {}

}  // namespace gy
