#include "game/upgrades/extention.hpp"

#include <array>
#include <string>

#include "game/feedback/cues.hpp"
#include "game/upgrades/panel.hpp"
#include "game/upgrades/payzone.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

// One row per kind: its flag, its pay-in routine, the key its payments are saved under, and the
// step a frame takes.
struct extention::Kind {
  const char* name;
  bool extention::*flag;  // none for the main expansion
  // The name describe() registers the routine under and costart() starts it by; both take it from
  // this row, so they cannot drift apart.
  const char* routine;
  Routine (extention::*run)();
  Key key;
  int LevelLoader::*paid;  // the key's field
  int step;
};

namespace {

using Kind = extention::Kind;

// Row order matters: kind() takes the first row whose flag is set, and row 0, which has no flag,
// is the fallback. Each row needs its own routine, because kindRunBy() finds a row by that pointer
// alone.
constexpr Kind kKinds[] = {
    {"main expansion", nullptr, "moneycheck", &extention::moneycheck, Key::extendmoney,
     &LevelLoader::extendmoney, 50},
    {"heavy line", &extention::heavyextend, "moneycheckheavy", &extention::moneycheckheavy,
     Key::extendheavy, &LevelLoader::extendheavy, 50},
    {"vehicle", &extention::vehicle, "moneycheckv", &extention::moneycheckv, Key::extendveh,
     &LevelLoader::extendveh, 10},
    {"manager", &extention::manager, "moneycheckm", &extention::moneycheckm, Key::extendmanager,
     &LevelLoader::extendmanager, 50},
    {"paint line", &extention::paint, "moneycheckp", &extention::moneycheckp, Key::extendpaint,
     &LevelLoader::extendpaint, 50},
    {"repair shop", &extention::repair, "moneycheckr", &extention::moneycheckr, Key::extendrepair,
     &LevelLoader::extendrepair, 50},
    {"tow truck", &extention::towcar, "moneycheckt", &extention::moneycheckt, Key::towmoney,
     &LevelLoader::towmoney, 10},
    {"second tow truck", &extention::towcar1, "moneycheckt1", &extention::moneycheckt1,
     Key::towmoney1, &LevelLoader::towmoney1, 10},
    {"third tow truck", &extention::towcar2, "moneycheckt2", &extention::moneycheckt2,
     Key::towmoney2, &LevelLoader::towmoney2, 10},
};
constexpr std::size_t kKindCount = std::size(kKinds);

const Kind& kindRunBy(Routine (extention::*run)()) {
  for (const Kind& k : kKinds)
    if (k.run == run) return k;
  return kKinds[0];
}

}  // namespace

void extention::describe(TypeBuilder<extention>& t) {
  t.field("nimtoextend", &extention::nimtoextend)
      .field("whichtoactivate", &extention::whichtoactivate)
      .field("actives", &extention::actives)
      .field("deactives", &extention::deactives)
      .field("openmap", &extention::openmap)
      .field("gotmoney", &extention::gotmoney)
      .field("moneynum", &extention::moneynum)
      .field("lineworkers", &extention::lineworkers)
      .field("vehicle", &extention::vehicle)
      .field("manager", &extention::manager)
      .field("paint", &extention::paint)
      .field("towcar", &extention::towcar)
      .field("towcar1", &extention::towcar1)
      .field("towcar2", &extention::towcar2)
      .field("repair", &extention::repair)
      .field("heavyextend", &extention::heavyextend)
      .field("player", &extention::player)
      .op("costart", &extention::costart)
      .op("activeon", &extention::activeon);
  for (const Kind& k : kKinds)
    t.routine(k.routine, k.run);
}

// A zone with both paint and towcar set counts as the paint line, since that row comes first. The
// result must refer into kKinds itself, not to a copy, because checkExpansionZones() works out the
// row number from its address.
const extention::Kind& extention::kind() const {
  for (const Kind& k : kKinds)
    if (k.flag && this->*k.flag) return k;
  return kKinds[0];
}

const char* extention::kindName() const {
  return kind().name;
}

// [SECTION] Set-up and opening

void extention::start() {
  levelLoader.load(Key::tut, storeOf(*this));
  const bool beforeItsStep = levelLoader.tut < whichtoactivate;
  // Hidden until the tutorial gets here (the hub shows it then), but set up all the same.
  if (beforeItsStep) node().setActive(false);

  const Kind& k = kind();
  levelLoader.load(k.key, storeOf(*this));
  moneynum = levelLoader.*k.paid;
  if (moneynum >= nimtoextend) {
    // Once the tutorial has reached it, a paid tow-truck zone brings back only its truck.
    if (k.flag == &extention::towcar && !beforeItsStep) {
      if (!actives.empty()) setActive(actives.front(), true);
      node().setActive(false);
    } else {
      activeon();
    }
  }
  showPaid(moneynum);
}

void extention::activeon() {
  if (ParticleEffect* effect = openmap.get()) effect->play();
  // The line's workers are hired before its area shows, so they come with it.
  if (lineworkers > 0) {
    levelLoader.Loadhemployees(storeOf(*this));
    if (levelLoader.hemployees < lineworkers) {
      levelLoader.hemployees = lineworkers;
      levelLoader.Savehemployees(storeOf(*this));
    }
  }
  payzone::open(actives, deactives, node());
}

void extention::showPaid(int paid) {
  setLabel(gotmoney, std::to_string(paid) + "/" + std::to_string(nimtoextend));
}

// [SECTION] Paying in

void extention::onTriggerEnter(Collider& other) {
  if (payzone::welcome(other, node(), player, levelLoader, storeOf(*this))) costart();
}

void extention::onTriggerExit(Collider& other) {
  payzone::farewell(*this, other, levelLoader);  // what was paid stays saved
}

void extention::costart() {
  startRoutine(std::string_view(kind().routine));
}

// One step a frame while the price is not reached and the player has money; the balance is read
// again every frame, so a bill arriving meanwhile counts.
Routine extention::payIn(const Kind& k) {
  levelLoader.load(k.key, storeOf(*this));
  while (payzone::takeStep(moneynum, nimtoextend, k.step, levelLoader, storeOf(*this))) {
    showPaid(moneynum);
    levelLoader.*k.paid = moneynum;
    levelLoader.save(k.key, storeOf(*this));
    co_await nextFrame();
  }
  payzone::settleBalance(levelLoader, storeOf(*this));
  levelLoader.load(k.key, storeOf(*this));
  const int paid = levelLoader.*k.paid;
  showPaid(paid);
  if (paid >= nimtoextend) {
    cue(*this, Cue::expansion);
    activeon();
  }
  payzone::stopBills(player);
}

// Each of these routines is tied to its own row, whatever flags the zone has, so a routine started
// by name pays into its own key at its own step.
Routine extention::moneycheck() {
  return payIn(kindRunBy(&extention::moneycheck));
}
Routine extention::moneycheckheavy() {
  return payIn(kindRunBy(&extention::moneycheckheavy));
}
Routine extention::moneycheckv() {
  return payIn(kindRunBy(&extention::moneycheckv));
}
Routine extention::moneycheckm() {
  return payIn(kindRunBy(&extention::moneycheckm));
}
Routine extention::moneycheckp() {
  return payIn(kindRunBy(&extention::moneycheckp));
}
Routine extention::moneycheckr() {
  return payIn(kindRunBy(&extention::moneycheckr));
}
Routine extention::moneycheckt() {
  return payIn(kindRunBy(&extention::moneycheckt));
}
Routine extention::moneycheckt1() {
  return payIn(kindRunBy(&extention::moneycheckt1));
}
Routine extention::moneycheckt2() {
  return payIn(kindRunBy(&extention::moneycheckt2));
}

// [SECTION] One zone per kind

void checkExpansionZones(const Scene& scene, const std::filesystem::path& file) {
  // One slot per kind, empty until the first zone of that kind is met.
  std::array<const extention*, kKindCount> seen{};
  scene.forEachNode([&](Node& n) {
    for (const auto& c : n.components()) {
      const extention* zone = c->as<extention>();
      if (!zone) continue;
      const Kind& k = zone->kind();
      // The distance from the start of kKinds is the row number: a vehicle zone gives 2. Because
      // `first` is a reference to the slot, assigning it below records the zone for the nodes
      // still to come.
      const extention*& first = seen[static_cast<std::size_t>(&k - kKinds)];
      if (first)
        throw SceneFileError(file.string() + ": node \"" + first->node().path() + "\" and node \"" +
                             n.path() + "\": two " + k.name +
                             " expansion zones would both pay into \"" +
                             std::string(savedKey(k.key).name) +
                             "\"; a scene holds one expansion zone of each kind");
      first = zone;
    }
  });
}

}  // namespace gy
