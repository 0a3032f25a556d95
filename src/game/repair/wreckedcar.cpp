#include "game/repair/wreckedcar.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "game/feedback/cues.hpp"
#include "game/repair/carmechs.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"

namespace gy {

void wreckedcar::describe(TypeBuilder<wreckedcar>& t) {
  t.field("path", &wreckedcar::path)
      .field("path1", &wreckedcar::path1)
      .field("path2", &wreckedcar::path2)
      .field("path3", &wreckedcar::path3)
      .field("pathselect", &wreckedcar::pathselect)
      .field("go", &wreckedcar::go)
      .field("i", &wreckedcar::i)
      .field("istop", &wreckedcar::istop)
      .field("wrench", &wreckedcar::wrench)
      .field("battery", &wreckedcar::battery)
      .field("engine", &wreckedcar::engine)
      .field("nitro", &wreckedcar::nitro)
      .field("fixedparts", &wreckedcar::fixedparts)
      .field("smokes", &wreckedcar::smokes)
      .field("happy", &wreckedcar::happy)
      .field("images", &wreckedcar::images)
      .field("whichimage", &wreckedcar::whichimage)
      .field("spaceselect", &wreckedcar::spaceselect)
      .field("fpos", &wreckedcar::fpos)
      .field("frot", &wreckedcar::frot)
      .op("gopath", &wreckedcar::gopath)
      .op("gopath1", &wreckedcar::gopath1)
      .op("gopath2", &wreckedcar::gopath2)
      .op("gopath3", &wreckedcar::gopath3)
      .op("repair", &wreckedcar::repair);
}

namespace {

constexpr float kSpeed = 8.0f;  // units per second
constexpr float kTurn = 8.0f;   // slerp factor per second

// Each bay's path, its stop and the bay's number.
struct Bay {
  const char* name;
  std::vector<NodeRef> wreckedcar::*path;
  int stop;
};
constexpr Bay kBays[] = {
    {"path", &wreckedcar::path, 4},
    {"path1", &wreckedcar::path1, 4},
    {"path2", &wreckedcar::path2, 5},
    {"path3", &wreckedcar::path3, 6},
};

// The need flags in the order of the icons.
constexpr bool wreckedcar::*kNeeds[] = {&wreckedcar::wrench, &wreckedcar::battery,
                                        &wreckedcar::engine, &wreckedcar::nitro};
constexpr int kItems = static_cast<int>(std::size(kNeeds));

}  // namespace

// The pose is read from the node as it stands, replacing any fpos or frot loaded from the scene.
// An unset part still gets a zero entry, which keeps frot and fixedparts matched index by index
// for endTrip.
void wreckedcar::start() {
  fpos = node().localPosition();
  frot.clear();
  for (NodeRef part : fixedparts)
    frot.push_back(part ? part->localEulerAngles() : glm::vec3(0.0f));
  checkPaths();
}

// Only reports and alters nothing; update copes with a short path or an unset point by itself.
void wreckedcar::checkPaths() {
  for (const Bay& bay : kBays) {
    const std::vector<NodeRef>& p = this->*bay.path;
    if (p.empty()) continue;  // a bay this car is never sent to
    const std::string what = "wreckedcar " + node().path() + ": " + bay.name + " ";
    if (static_cast<int>(p.size()) <= bay.stop)
      scene().log().write(what + "has " + std::to_string(p.size()) + " points; its stop is point " +
                          std::to_string(bay.stop) + ", so it needs at least " +
                          std::to_string(bay.stop + 1) + " (the car stops at its last point)");
    for (std::size_t k = 0; k < p.size(); ++k)
      if (!p[k]) scene().log().write(what + "point " + std::to_string(k) + " is not set");
  }
}

// [SECTION] Sending

void wreckedcar::gopath() {
  send(path, kBays[0].stop, 1);
}
void wreckedcar::gopath1() {
  send(path1, kBays[1].stop, 2);
}
void wreckedcar::gopath2() {
  send(path2, kBays[2].stop, 3);
}
void wreckedcar::gopath3() {
  send(path3, kBays[3].stop, 4);
}

void wreckedcar::send(const std::vector<NodeRef>& route, int stop, int bay) {
  if (route.empty())
    scene().log().write("wreckedcar " + node().path() + ": sent into bay " + std::to_string(bay) +
                        ", whose " + kBays[bay - 1].name +
                        " is empty; the car goes back to the pool and the bay stays taken");
  // A copy, so endTrip can clear pathselect and leave the bay's own path whole for the next trip.
  pathselect = route;
  istop = stop;
  spaceselect = bay;
  i = 0;
  go = true;
}

// [SECTION] The drive

void wreckedcar::update() {
  if (!go) return;
  if (pathselect.empty()) {
    endTrip();
    return;
  }
  // A path shorter than its stop ends at the stop: the index never passes the last point.
  const int last = static_cast<int>(pathselect.size()) - 1;
  // With 4 points and istop 4, last and stop are both 3. After the stop i becomes 4, which the
  // clamp brings back to point 3, and the i >= last test then ends the trip.
  const int stop = std::min(istop, last);
  const int at = std::clamp(i, 0, last);
  const Node* point = pathselect[static_cast<std::size_t>(at)].get();
  const glm::vec3 target = point ? point->position() : node().position();  // unset: skipped

  if (!vecEqual(node().position(), target)) {
    const float dt = scene().clock().deltaTime();
    node().setPosition(moveTowards(node().position(), target, kSpeed * dt));
    // Tested again after the move, since on arrival the direction to the target shrinks to nothing
    // and gives no heading.
    if (!vecEqual(node().position(), target))
      node().setRotation(slerpClamped(
          node().rotation(), lookRotation(target - node().position(), kWorldUp), kTurn * dt));
  }
  if (!vecEqual(node().position(), target)) return;

  // Tested ahead of the end of the path, so a car whose stop is its last point still asks before
  // it leaves.
  if (i == stop) {
    ask();
    ++i;  // after the repair the car heads for the point past the stop
    return;
  }
  if (i >= last)
    endTrip();
  else
    ++i;
}

// At the stop: one of the unlocked tools is asked for. Icons and need flags bound the draw as
// much as the tools bought.
void wreckedcar::ask() {
  levelLoader.Loadtool(storeOf(*this));
  const int kinds = std::min({levelLoader.activetool, static_cast<int>(images.size()), kItems});
  whichimage = std::clamp(scene().random().range(0, kinds), 0, kItems - 1);
  if (static_cast<std::size_t>(whichimage) < images.size())
    setActive(images[static_cast<std::size_t>(whichimage)], true);
  this->*kNeeds[whichimage] = true;
  go = false;
}

void wreckedcar::endTrip() {
  i = 0;
  pathselect.clear();
  node().setLocalPosition(fpos);
  // Hiding the node is what puts the car back in turn: carmechs passes over a pool car that is
  // still active.
  node().setActive(false);
  for (std::size_t k = 0; k < fixedparts.size() && k < frot.size(); ++k)
    if (Node* part = fixedparts[k].get()) part->setLocalEulerAngles(frot[k]);
  go = false;
}

// [SECTION] The repair

void wreckedcar::repair() {
  if (!waiting()) return;  // driving in or out: the bay is not its to release
  for (NodeRef part : fixedparts)
    if (Node* p = part.get()) p->setLocalEulerAngles(glm::vec3(0.0f));
  for (Ref<ParticleEffect> smoke : smokes)
    if (ParticleEffect* s = smoke.get()) s->stop();
  if (whichimage >= 0 && static_cast<std::size_t>(whichimage) < images.size())
    setActive(images[static_cast<std::size_t>(whichimage)], false);
  if (ParticleEffect* h = happy.get()) h->play();
  cue(*this, Cue::repair);
  go = true;
  if (carmechs* shop = node().getComponentInParent<carmechs>()) shop->release(spaceselect);
}

}  // namespace gy
