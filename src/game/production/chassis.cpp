#include "game/production/chassis.hpp"

#include <algorithm>

#include "game/production/mainconvey.hpp"
#include "game/production/part_kind.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"

namespace gy {

namespace {

// How fast a riding chassis turns toward its next point, per second of frame time.
constexpr float kTurnRate = 5.0f;
// A chassis rides with its local +x forward: the look rotation turned by this.
constexpr glm::vec3 kSideways{0.0f, -90.0f, 0.0f};

// The station of `kind` under a zone, or nothing: the zone must carry the kind's roller tag and
// the kind must have a station on the line.
RollerStock stationAt(const PartKind* kind, Node& zone) {
  return kind && kind->reached ? kind->stock(zone) : RollerStock{};
}

// The station can serve a chassis now: its roller is on and holds a car's worth of parts, or
// its part ready.
bool supplied(const PartKind& kind, const RollerStock& roller) {
  return *roller.rollon && (roller.ready ? *roller.ready : *roller.counter >= kind.perCar);
}

void serve(const RollerStock& roller, Node& c) {
  if (!roller.chassis || !roller.addtochassis) return;
  *roller.chassis = c.handle();
  *roller.addtochassis = true;
}

}  // namespace

void chassis::describe(TypeBuilder<chassis>& t) {
  t.field("mainconvey", &chassis::mainconvey)
      .field("mainconveyc", &chassis::mainconveyc)
      .field("roll", &chassis::roll)
      .field("i", &chassis::i)
      .field("engineadded", &chassis::engineadded)
      .field("carbodyadded", &chassis::carbodyadded)
      .field("eone", &chassis::eone)
      .field("tone", &chassis::tone)
      .field("cone", &chassis::cone)
      .op("LoadConveys", &chassis::LoadConveys);
}

void chassis::LoadConveys() {
  levelLoader.load(Key::conveyspeed, storeOf(*this));
}

void chassis::live() {
  mounts_ = node().childCount();
}

Node* chassis::mount(std::size_t k) const {
  const std::size_t n = std::min(mounts_, node().childCount());
  return n == 0 ? nullptr : node().child(std::min(k, n - 1));
}

// [SECTION] The ride

// A chassis is held by a shortage at a station ahead of it or at the one it stands at, not by
// one it has passed; the last station, where its car body goes on, and a full parking hold
// every chassis.
bool chassis::mayMove() const {
  const gy::mainconvey& l = *mainconveyc.get();
  if (l.stopsell) return false;
  const auto& kinds = partKinds();
  std::size_t last = 0;  // the last station on the line
  for (std::size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k].reached) last = k;
  std::size_t ahead = 0;  // the first station that still holds it
  for (std::size_t k = 0; k < last; ++k)
    if (kinds[k].reached && this->*kinds[k].reached) ahead = k + 1;
  for (std::size_t k = ahead; k < kinds.size(); ++k)
    if (kinds[k].reached && l.*kinds[k].shortage) return false;
  return true;
}

void chassis::update() {
  // Steps 1 and 2: riding, and not held by a shortage ahead or here.
  const gy::mainconvey* line = mainconveyc.get();
  if (!roll || !line || line->points.empty() || !mayMove()) return;
  const int last = static_cast<int>(line->points.size()) - 1;
  const Node* point = line->points[static_cast<std::size_t>(std::clamp(i, 0, last))].get();
  if (!point) return;

  // Steps 3 to 5: move, and turn toward the point while not on it.
  LoadConveys();
  const float dt = scene().clock().deltaTime();
  const glm::vec3 target = point->position();
  const glm::vec3 p = moveTowards(node().position(), target, levelLoader.conveyspeed * dt);
  node().setPosition(p);
  if (!vecEqual(p, target)) {
    const glm::quat facing = lookRotation(target - p) * eulerToQuat(kSideways);
    node().setRotation(slerpClamped(node().rotation(), facing, kTurnRate * dt));
    return;
  }
  // Step 6: the point is reached.
  if (i >= last) {
    roll = false;
    scene().log().write("chassis " + node().path() + ": ase");  // the end of the line
  } else {
    ++i;
  }
}

// [SECTION] Stations

void chassis::onTriggerEnter(Collider& other) {
  // Only a chassis riding the line meets the stations; one on a carrier or a roller is no
  // chassis of the line yet, and must neither be fitted nor marked as having passed.
  gy::mainconvey* line = mainconveyc.get();
  if (!roll || !line) return;
  Node& zone = other.node();
  const PartKind* kind = kindOfRollerZone(zone);
  const RollerStock roller = stationAt(kind, zone);
  if (!roller || this->*kind->reached) return;
  if (supplied(*kind, roller)) {
    serve(roller, node());
  } else {
    roll = false;
    line->stop = true;
    line->*kind->shortage = true;
  }
  this->*kind->reached = true;
}

void chassis::onTriggerStay(Collider& other) {
  gy::mainconvey* line = mainconveyc.get();
  if (roll || !line) return;
  Node& zone = other.node();
  const PartKind* kind = kindOfRollerZone(zone);
  const RollerStock roller = stationAt(kind, zone);
  if (!roller || !supplied(*kind, roller)) return;
  serve(roller, node());
  line->stop = false;
  line->*kind->shortage = false;
  roll = true;
}

}  // namespace gy
