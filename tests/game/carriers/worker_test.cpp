// The hired workers in their test workshop: showing by the hire counts, the walk between the
// chassis station and its roller on the navigation mesh, waiting at an empty station, and what a
// worker does in each roller zone.

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/carriers/factoryworker.hpp"
#include "game/player/yard.hpp"
#include "game/production/generators.hpp"
#include "game/production/rollers.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/nav/nav.hpp"

namespace gy::test {
namespace {

struct Workshop {
  Yard yard;

  explicit Workshop(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, "../../carriers/data/workshop.json", setUp) {}

  Node& node(const char* name) { return yard.node(name); }
  factoryworker& worker(const char* name) { return yard.get<factoryworker>(name); }
  chassisgenerator& station() { return yard.get<chassisgenerator>("chassisstation"); }
  Node& target(const NodeRef& ref) { return *ref.get(); }

  // The worker's "carry" animation bool.
  bool carryPose(const char* name) {
    return node(name).getComponent<Animator>()->parameter("carry").value_or(false);
  }
  NavMeshAgent& agent(const char* name) { return *node(name).getComponent<NavMeshAgent>(); }

  // Runs frames until `done` holds; returns how many it took, or -1 after `most`.
  int until(const std::function<bool()>& done, int most = 1800) {
    for (int f = 1; f <= most; ++f) {
      yard.frames(1);
      if (done()) return f;
    }
    return -1;
  }
  // Puts a worker into a zone (a jump, so its body and agent are put there): the zone is entered
  // at the next physics step.
  void enter(const char* zone, const char* who) {
    node(who).setPosition(node(zone).position());
    yard.steps(1);
  }
};

// The stock fields of any of the four rollers.
struct Stock {
  int* counter;
  bool* rollon;
  Node* anchor;
  glm::vec3 height;
};
Stock stockOf(Node& n) {
  if (auto* r = n.getComponent<chassisroller>())
    return {&r->chassisadded, &r->rollon, r->chassis.get(), r->height};
  if (auto* r = n.getComponent<tiresroller>())
    return {&r->tiresadded, &r->rollon, r->tires.get(), r->height};
  if (auto* r = n.getComponent<enginesroller>())
    return {&r->enginesadded, &r->rollon, r->engines.get(), r->height};
  auto* r = n.getComponent<carbodyroller>();
  return {&r->carbodyadded, &r->rollon, r->carbody.get(), r->height};
}

// One kind of part as a worker carries it.
struct Kind {
  const char* name;
  int factoryworker::*counter;
  NodeRef factoryworker::*anchor;
  glm::vec3 factoryworker::*step;
  std::optional<glm::vec3> turn;  // local Euler angles on the roller; none: kept as loaded
};
const Kind kChassis{"chassis", &factoryworker::chassisadded, &factoryworker::chassis,
                    &factoryworker::chassisheight, glm::vec3{0, -90, 0}};
const Kind kTires{"tires", &factoryworker::tiresadded, &factoryworker::tires,
                  &factoryworker::chassisheight, std::nullopt};
const Kind kEngines{"engines", &factoryworker::enginesadded, &factoryworker::engines,
                    &factoryworker::enginesheight, glm::vec3{-90, -90, 90}};
const Kind kCarbody{"car bodies", &factoryworker::carbodyadded, &factoryworker::carbody,
                    &factoryworker::carbodyheight, glm::vec3{0, 0, 0}};

// Loads n parts of a kind as a station would: children of the worker at the anchor plus the step
// per slot, the counter and heightc, and sends it off to its roller. Returns the parts, bottom
// first.
std::vector<Node*> load(Workshop& w, const char* who, const Kind& kind, int n) {
  factoryworker& fw = w.worker(who);
  std::vector<Node*> parts;
  for (int k = 0; k < n; ++k) {
    Node& part = w.yard.scene->createNode("part" + std::to_string(k), &w.node(who));
    part.setLocalPosition((fw.*kind.anchor)->localPosition() + fw.*kind.step * float(k));
    part.setLocalEulerAngles({0, 30, 0});
    parts.push_back(&part);
  }
  fw.*kind.counter = n;
  fw.heightc = n;
  fw.carry = true;
  return parts;
}

float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// [SECTION] Hiring

TEST(WorkerHiring, TheHiredCountShowsWorkersUpToTheirNumbers) {
  Workshop w([](prefs::Store& s) { setKey(s, Key::employees, 2); });
  EXPECT_TRUE(w.node("chassisworker").activeSelf());
  EXPECT_TRUE(w.node("tireworker").activeSelf());
  EXPECT_FALSE(w.node("spareworker").activeSelf()) << "number 3 waits for a third hire";
  EXPECT_FALSE(w.node("heavyworker").activeSelf()) << "the heavy line counts its own hires";

  setKey(w.yard.store, Key::employees, 3);  // the manager panel's hire, then its re-check
  w.yard.frames(30);
  EXPECT_FALSE(w.node("spareworker").activeSelf()) << "shown only by a re-check";
  w.worker("spareworker").checker();
  EXPECT_TRUE(w.node("spareworker").activeSelf());
  EXPECT_FALSE(w.node("engineworker").activeSelf());
}

TEST(WorkerHiring, AHeavyWorkerFollowsHemployees) {
  const struct {
    int employees;
    std::optional<int> hemployees;
    bool shown;
  } cases[] = {{9, std::nullopt, false}, {9, 0, false}, {0, 1, true}, {0, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.employees) + " employees, " +
                 (c.hemployees ? std::to_string(*c.hemployees) : "no") + " hemployees");
    Workshop w([&](prefs::Store& s) {
      setKey(s, Key::employees, c.employees);
      if (c.hemployees) setKey(s, Key::hemployees, *c.hemployees);
    });
    EXPECT_EQ(w.node("heavyworker").activeSelf(), c.shown);
    EXPECT_EQ(w.node("chassisworker").activeSelf(), c.employees >= 1);
  }
}

TEST(WorkerHiring, AHiddenWorkerDoesNothing) {
  Workshop w([](prefs::Store& s) {
    setKey(s, Key::employees, 2);
    s.setFloat(keyId(Key::chassisgspeed), 30.0f);
  });
  Node& spare = w.node("spareworker");
  factoryworker& fw = w.worker("spareworker");
  w.node("chassisworker").setActive(false);  // out of the way
  ASSERT_TRUE(w.until([&] { return w.station().generatedsofar == 1; }) > 0);
  spare.setPosition(w.node("chassisstation").position());  // in the station's zone, with a part
  const glm::vec3 at = spare.position();
  w.yard.frames(60);
  EXPECT_EQ(fw.chassisadded, 0) << "the station does not see it";
  EXPECT_EQ(w.station().generatedsofar, 1);
  EXPECT_FALSE(fw.stop);
  EXPECT_FALSE(fw.carry);
  expectVec(spare.position(), at);

  setKey(w.yard.store, Key::employees, 3);
  fw.checker();
  EXPECT_GT(w.until([&] { return fw.carry; }, 60), 0) << "hired, it is loaded where it stands";
  EXPECT_EQ(fw.chassisadded, 1);
  w.yard.frames(60);
  EXPECT_GT(flatDistance(spare.position(), at), 1.0f) << "and walks off to its roller";
}

// [SECTION] The round between station and roller

TEST(WorkerRoute, LoadedAtItsStationItWalksToItsRollerUnloadsThreeAndWalksBackEmpty) {
  Workshop w([](prefs::Store& s) {
    setKey(s, Key::employees, 1);
    setKey(s, Key::chassiscapacity, 3);
    s.setFloat(keyId(Key::chassisgspeed), 3.0f);  // three chassis within the first second
  });
  factoryworker& fw = w.worker("chassisworker");
  Node& walker = w.node("chassisworker");
  Node& rollerNode = w.node("chassisroller");
  const Stock roller = stockOf(rollerNode);
  ASSERT_TRUE(w.yard.scene->service<NavWorld>().hasMesh()) << "the walls bound the floor";

  ASSERT_GT(w.until([&] { return fw.carry; }), 0);
  // Back to the game's pace, so that no fourth chassis is ready before it has left the zone.
  w.yard.store.setFloat(keyId(Key::chassisgspeed), 0.3f);
  EXPECT_EQ(fw.chassisadded, 3);
  EXPECT_EQ(fw.heightc, 3);
  EXPECT_FALSE(fw.stop);
  const std::vector<Node*> parts(walker.children().end() - 3, walker.children().end());
  const glm::vec3 from = walker.position();

  // About 17 units from the station's zone into the roller's, at 3.5 units a second at most.
  const int walked = w.until([&] { return *roller.counter > 0; });
  ASSERT_GT(walked, 0) << "never reached its roller; it stands at " << walker.position().x << ", "
                       << walker.position().z;
  EXPECT_GT(walked, int(17.0f / 3.5f * 60.0f)) << "it walks there; it does not jump";
  EXPECT_EQ(fw.chassisroller, NodeRef(&rollerNode));
  EXPECT_GT(flatDistance(walker.position(), from), 15.0f);

  // The top chassis left as the zone was entered; one more every 0.1 s.
  EXPECT_EQ(parts[2]->parent(), &rollerNode);
  EXPECT_EQ(parts[1]->parent(), &walker);
  EXPECT_FALSE(*roller.rollon);
  w.yard.frames(6);
  EXPECT_EQ(*roller.counter, 2);
  w.yard.frames(11);
  EXPECT_EQ(*roller.counter, 3);
  EXPECT_TRUE(fw.one) << "the last wait is not over before 0.3 s";
  EXPECT_TRUE(fw.carry);
  w.yard.frames(1);  // 0.3 s after the zone was entered
  EXPECT_FALSE(fw.one);
  EXPECT_FALSE(fw.carry);
  EXPECT_FALSE(fw.stop);
  EXPECT_EQ(fw.heightc, 0);
  EXPECT_EQ(fw.chassisadded + fw.tiresadded + fw.enginesadded + fw.carbodyadded, 0);
  EXPECT_TRUE(*roller.rollon);
  for (int k = 0; k < 3; ++k) {  // slot k holds the chassis that was k-th from the top
    EXPECT_EQ(parts[2 - k]->parent(), &rollerNode);
    expectVec(parts[2 - k]->localPosition(),
              roller.anchor->localPosition() + roller.height * float(k));
    EXPECT_LT(angleBetween(parts[2 - k]->localRotation(), eulerToQuat({0, -90, 0})), 1e-3f);
  }

  // Back to the station, empty-handed and walking.
  const glm::vec3 stand = w.target(fw.emptytarget).position();
  w.yard.frames(60);
  expectVec(w.agent("chassisworker").destination(), stand);
  EXPECT_TRUE(w.carryPose("chassisworker"));
  EXPECT_LT(flatDistance(walker.position(), stand), flatDistance(rollerNode.position(), stand));
  EXPECT_EQ(fw.chassisadded, 0);
  EXPECT_GT(w.until([&] { return fw.carry; }), 0) << "at the station it is loaded again";
}

TEST(WorkerRoute, WaitsAtAnEmptyStationWithTheCarryBoolFalseAndWalksOnOnceLoaded) {
  Workshop w([](prefs::Store& s) { setKey(s, Key::employees, 1); });  // a chassis every 3.3 s
  factoryworker& fw = w.worker("chassisworker");
  const glm::vec3 stand = w.target(fw.emptytarget).position();
  EXPECT_TRUE(w.carryPose("chassisworker")) << "walking there";
  expectVec(w.agent("chassisworker").destination(), stand);

  ASSERT_GT(w.until([&] { return fw.stop; }), 0) << "never told to wait";
  EXPECT_EQ(w.station().generatedsofar, 0);
  w.yard.frames(1);
  EXPECT_FALSE(w.carryPose("chassisworker"));
  w.yard.frames(60);
  EXPECT_FALSE(w.carryPose("chassisworker"));
  expectVec(w.agent("chassisworker").destination(), stand);
  EXPECT_TRUE(fw.stop);

  ASSERT_GT(w.until([&] { return fw.carry; }, 300), 0) << "loaded once the chassis is made";
  EXPECT_EQ(fw.chassisadded, 1);
  EXPECT_FALSE(fw.stop);
  w.yard.frames(1);
  EXPECT_TRUE(w.carryPose("chassisworker"));
  expectVec(w.agent("chassisworker").destination(), w.target(fw.carrytarget).position());
}

TEST(WorkerRoute, ATargetWrittenUnderTheWorkerStaysWhereItWasPut) {
  Workshop w([](prefs::Store& s) { setKey(s, Key::employees, 9); });
  Node& walker = w.node("carbodyworker");
  Node& home = *w.worker("carbodyworker").emptytarget.get();
  EXPECT_FALSE(home.isDescendantOf(walker));
  expectVec(home.position(), {12, 0, -8});
  w.yard.frames(240);
  expectVec(home.position(), {12, 0, -8});
  EXPECT_LT(flatDistance(walker.position(), home.position()), 0.2f) << "it went there";
}

// [SECTION] Roller zones

TEST(WorkerRollers, EachZoneUnloadsTurnsBackOrIsIgnoredByTheWorkersKind) {
  enum class Then { Unloads, TurnsBack, Ignores };
  const struct {
    const char* worker;
    const char* zone;
    const Kind* kind;  // what it carries
    int count;
    Then then;
  } cases[] = {
      {"chassisworker", "chassisroller", &kChassis, 2, Then::Unloads},
      {"tireworker", "tiresroller", &kTires, 2, Then::Unloads},
      {"engineworker", "enginesroller", &kEngines, 2, Then::Unloads},
      {"carbodyworker", "carbodyroller", &kCarbody, 2, Then::Unloads},
      {"heavyworker", "carbodyroller", &kCarbody, 1, Then::Unloads},
      {"chassisworker", "chassisroller", &kChassis, 0, Then::TurnsBack},
      {"tireworker", "tiresroller", &kTires, 0, Then::TurnsBack},
      // A car-body zone turns back every worker without car bodies, its load still on it.
      {"chassisworker", "carbodyroller", &kChassis, 2, Then::TurnsBack},
      {"tireworker", "carbodyroller", &kTires, 2, Then::TurnsBack},
      {"chassisworker", "tiresroller", &kChassis, 2, Then::Ignores},
      {"tireworker", "chassisroller", &kTires, 2, Then::Ignores},
      {"engineworker", "tiresroller", &kEngines, 2, Then::Ignores},
      {"carbodyworker", "enginesroller", &kCarbody, 2, Then::Ignores},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.worker) + " with " + std::to_string(c.count) + " " + c.kind->name +
                 " in " + c.zone);
    Workshop w([](prefs::Store& s) {
      setKey(s, Key::employees, 9);
      setKey(s, Key::hemployees, 1);
    });
    factoryworker& fw = w.worker(c.worker);
    Node& walker = w.node(c.worker);
    Node& rollerNode = w.node(c.zone);
    const Stock roller = stockOf(rollerNode);
    const std::vector<Node*> parts = load(w, c.worker, *c.kind, c.count);
    const std::vector<glm::quat> loaded = [&] {
      std::vector<glm::quat> q;
      for (Node* p : parts)
        q.push_back(p->rotation());
      return q;
    }();
    w.enter(c.zone, c.worker);
    w.yard.frames(6 * c.count + 1);

    EXPECT_FALSE(fw.one);
    EXPECT_EQ(*roller.counter, c.then == Then::Unloads ? c.count : 0);
    EXPECT_EQ(fw.*c.kind->counter, c.then == Then::Unloads ? 0 : c.count);
    EXPECT_EQ(fw.heightc, c.then == Then::Unloads ? 0 : c.count);
    EXPECT_EQ(fw.carry, c.then == Then::Ignores);
    const NodeRef r(&rollerNode);
    EXPECT_EQ(fw.chassisroller == r || fw.tiresroller == r || fw.enginesroller == r ||
                  fw.carbodyroller == r,
              c.then != Then::Ignores)
        << "it unloads at the rollers of its kinds, and at car-body rollers";
    EXPECT_TRUE(*roller.rollon);
    const NodeRef& heading = c.then == Then::Ignores ? fw.carrytarget : fw.emptytarget;
    expectVec(w.agent(c.worker).destination(), w.target(heading).position());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (c.then != Then::Unloads) {
        EXPECT_EQ(parts[k]->parent(), &walker);
        continue;
      }
      EXPECT_EQ(parts[k]->parent(), &rollerNode);
      expectVec(parts[k]->localPosition(),
                roller.anchor->localPosition() + roller.height * float(parts.size() - 1 - k));
      const float off = c.kind->turn
                            ? angleBetween(parts[k]->localRotation(), eulerToQuat(*c.kind->turn))
                            : angleBetween(parts[k]->rotation(), loaded[k]);
      EXPECT_LT(off, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace gy::test
