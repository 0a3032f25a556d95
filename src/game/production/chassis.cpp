#include "game/production/chassis.hpp"

#include <algorithm>

#include "game/production/mainconvey.hpp"
#include "game/production/rollers.hpp"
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

// The three stations, as a chassis meets them: the roller, whether it can serve now, the flag a
// shortage raises and the chassis's own one-shot mark.
template <class R>
struct Station {
  const char* tag;
  bool (*supplied)(const R&);
  bool mainconvey::*flag;
  bool chassis::*reached;
};

const Station<tiresroller> kTires{"tiresroller",
                                  [](const tiresroller& r) { return r.tiresadded > 3 && r.rollon; },
                                  &mainconvey::stoptires, &chassis::tone};
const Station<enginesroller> kEngines{
    "enginesroller", [](const enginesroller& r) { return r.enginesadded > 0 && r.rollon; },
    &mainconvey::stopengine, &chassis::eone};
const Station<carbodyroller> kCarBodies{
    "carbodyroller", [](const carbodyroller& r) { return r.rollon && r.instock; },
    &mainconvey::stopcarbody, &chassis::cone};

template <class R>
R* rollerAt(const Station<R>& s, const Node& zone) {
  return zone.compareTag(s.tag) ? zone.getComponentInParent<R>() : nullptr;
}

template <class R>
void serve(R& roller, Node& c) {
  roller.chassis = c.handle();
  roller.addtochassis = true;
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
  levelLoader.load(Key::conveyspeed, prefs());
}

void chassis::live() {
  mounts_ = node().childCount();
}

Node* chassis::mount(std::size_t k) const {
  const std::size_t n = std::min(mounts_, node().childCount());
  return n == 0 ? nullptr : node().child(std::min(k, n - 1));
}

// [SECTION] The ride

bool chassis::mayMove() const {
  const gy::mainconvey& l = *mainconveyc.get();
  if (tone && !l.stopengine && !l.stopcarbody && !l.stopsell) return true;
  if (eone && !l.stopcarbody && !l.stopsell) return true;
  return !l.stoptires && !l.stopengine && !l.stopcarbody && !l.stopsell;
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
  const auto check = [&](const auto& station) {
    auto* roller = rollerAt(station, zone);
    if (!roller || this->*station.reached) return;
    if (station.supplied(*roller)) {
      serve(*roller, node());
    } else {
      roll = false;
      line->stop = true;
      line->*station.flag = true;
    }
    this->*station.reached = true;
  };
  check(kTires);
  check(kEngines);
  check(kCarBodies);
}

void chassis::onTriggerStay(Collider& other) {
  gy::mainconvey* line = mainconveyc.get();
  if (roll || !line) return;
  Node& zone = other.node();
  const auto resume = [&](const auto& station) {
    auto* roller = rollerAt(station, zone);
    if (!roller || roll || !station.supplied(*roller)) return;
    serve(*roller, node());
    line->stop = false;
    line->*station.flag = false;
    roll = true;
  };
  resume(kTires);
  resume(kEngines);
  resume(kCarBodies);
}

}  // namespace gy
