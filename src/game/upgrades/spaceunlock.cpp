#include "game/upgrades/spaceunlock.hpp"

#include <string>
#include <vector>

#include "game/feedback/cues.hpp"
#include "game/upgrades/panel.hpp"
#include "game/upgrades/payzone.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void spaceunlock::describe(TypeBuilder<spaceunlock>& t) {
  t.field("nimtoextend", &spaceunlock::nimtoextend)
      .field("actives", &spaceunlock::actives)
      .field("deactives", &spaceunlock::deactives)
      .field("gotmoney", &spaceunlock::gotmoney)
      .field("moneynum", &spaceunlock::moneynum)
      .field("player", &spaceunlock::player)
      .field("open", &spaceunlock::open)
      .field("tool", &spaceunlock::tool)
      .field("repairspace", &spaceunlock::repairspace)
      .routine("moneycheck", &spaceunlock::moneycheck)
      .op("activeon", &spaceunlock::activeon);
}

namespace {

constexpr int kStep = 10;  // money a frame

// A kind's count: its key and the key's field.
struct Kind {
  Key key;
  int LevelLoader::*count;
};
constexpr Kind kRepairSpace{Key::repairspace, &LevelLoader::repairspace};
constexpr Kind kTool{Key::activetool, &LevelLoader::activetool};
constexpr Kind kParkingSpace{Key::parkingspace, &LevelLoader::parkingspace};

// Returns one of three fixed objects by reference, so `offerNext` can tell whether two zones are
// of one kind by comparing addresses.
const Kind& kindOf(const spaceunlock& zone) {
  if (zone.repairspace) return kRepairSpace;
  if (zone.tool) return kTool;
  return kParkingSpace;
}

}  // namespace

void spaceunlock::start() {
  arrange();
}

void spaceunlock::arrange() {
  const Kind& k = kindOf(*this);
  levelLoader.load(k.key, storeOf(*this));
  const int count = levelLoader.*k.count;
  if (count >= open)
    activeon();
  else
    node().setActive(count + 1 == open);
}

// The unlocks of this kind not open before this one take their places in the chain again: the
// next one shows. The open ones are left as they are.
void spaceunlock::offerNext(int count) {
  // The zones are gathered first and arranged afterwards, because arranging shows and hides nodes
  // and should not happen during the walk over them.
  std::vector<spaceunlock*> later;
  scene().forEachNode([&](Node& n) {
    for (const auto& c : n.components())
      if (auto* other = c->as<spaceunlock>();
          other && other != this && &kindOf(*other) == &kindOf(*this) && other->open >= count)
        later.push_back(other);
  });
  for (spaceunlock* other : later)
    other->arrange();
}

void spaceunlock::activeon() {
  payzone::open(actives, deactives, node());
}

void spaceunlock::showPaid() {
  setLabel(gotmoney, std::to_string(moneynum) + "/" + std::to_string(nimtoextend));
}

void spaceunlock::onTriggerEnter(Collider& other) {
  if (payzone::welcome(other, node(), player, levelLoader, storeOf(*this)))
    startRoutine(moneycheck());
}

void spaceunlock::onTriggerExit(Collider& other) {
  payzone::farewell(*this, other, levelLoader);  // what was paid stays in moneynum for this run
}

Routine spaceunlock::moneycheck() {
  while (payzone::takeStep(moneynum, nimtoextend, kStep, levelLoader, storeOf(*this))) {
    showPaid();
    co_await nextFrame();
  }
  payzone::settleBalance(levelLoader, storeOf(*this));
  showPaid();
  if (moneynum >= nimtoextend) {
    const Kind& k = kindOf(*this);
    levelLoader.load(k.key, storeOf(*this));
    levelLoader.*k.count = saturatedInt(static_cast<long long>(levelLoader.*k.count) + 1);
    levelLoader.save(k.key, storeOf(*this));
    cue(*this, Cue::expansion);
    activeon();
    offerNext(levelLoader.*k.count);
  }
  payzone::stopBills(player);
}

}  // namespace gy
