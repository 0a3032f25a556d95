// Navigation agents on small floors built in code, and paths across the real factory.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/nav/nav.hpp"
#include "platform/nav/navmesh.hpp"
#include "platform/physics/physics.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Drops the height. The y of the result is the world's z.
glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}

// Writes down the trigger enters its node hears: "<other node's name> <other node's tag>".
class EnterLog : public Component {
  GY_COMPONENT(EnterLog, Component)

 public:
  // Not owned. It has to be set before the first enter arrives, as the handler uses it without a
  // null check.
  std::vector<std::string>* lines = nullptr;
  void onTriggerEnter(Collider& other) override {
    lines->push_back(other.node().name() + " " + other.node().tag());
  }
};
void EnterLog::describe(TypeBuilder<EnterLog>& /*t*/) {}

// A 20 x 20 floor around the origin with physics and navigation; agents stand at y = 1 (their
// node's height must stay) and carry kinematic bodies as they would in a scene.
struct Floor : ::testing::Test {
  std::vector<std::string> enters;  // outlives the scene
  Scene scene;
  PhysicsWorld& physics = scene.addService<PhysicsWorld>();
  NavWorld& nav = scene.addService<NavWorld>(scene, floorSettings());

  // Static, so that a test which builds a scene of its own can use the same floor.
  static NavSettings floorSettings() {
    NavSettings s;
    s.floor = FloorRect{{-10.0f, -10.0f}, {10.0f, 10.0f}};
    return s;
  }

  // A collider without a body, which is what navigation counts as an obstacle.
  Node& wall(const std::string& name, glm::vec3 centre, glm::vec3 size) {
    Node& n = scene.createNode(name);
    n.setPosition(centre);
    n.addComponent<BoxCollider>().size = size;
    return n;
  }
  // Of the given place only x and z are used; the height is fixed at 1.
  NavMeshAgent& agent(const std::string& name, glm::vec3 at) {
    Node& n = scene.createNode(name);
    n.setTag("Walker");
    n.setPosition({at.x, 1.0f, at.z});
    n.addComponent<RigidBody>().isKinematic = true;
    n.addComponent<CapsuleCollider>().radius = 0.4f;
    return n.addComponent<NavMeshAgent>();
  }
  // Runs frames until `done` holds or `frames` have run; returns whether it held.
  bool runUntil(const std::function<bool()>& done, int frames = 1200) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      scene.runFrame(kFrame);
    }
    return done();
  }
  // A condition that never holds makes runUntil go through all the frames.
  void run(int frames) {
    runUntil([] { return false; }, frames);
  }
};

// [SECTION] Walking around obstacles

struct Obstacle {
  const char* what;
  std::function<void(Node&)> shape;                    // adds the collider to a node at the origin
  std::function<bool(const Node&, glm::vec2)> inside;  // a floor point inside its footprint
};

// Takes the point into the node's own space, so a turned wall can be tested like a straight one.
// The point gets the node's height, and its local z comes back as y.
glm::vec2 localFlat(const Node& n, glm::vec2 p) {
  return flat(n.inverseTransformPoint({p.x, n.position().y, p.y}));
}

TEST_F(Floor, AnAgentReachesAPointBehindAnObstacleWithoutSteppingOnIt) {
  // Less than the 0.4 radius of the agent's capsule, so the capsule may overlap a footprint by up
  // to 0.1 before the test objects.
  const float clearance = 0.3f;  // the agent's centre keeps at least this from the footprint
  const Obstacle cases[] = {
      {"a long wall across the way",
       [](Node& n) {
         n.addComponent<BoxCollider>().size = {1, 3, 10};
       },
       [&](const Node& n, glm::vec2 p) {
         const glm::vec2 l = localFlat(n, p);
         // Half the wall's size of 1 by 10, widened by the clearance: 0.8 across and 5.3 along.
         return std::abs(l.x) < 0.5f + clearance && std::abs(l.y) < 5.0f + clearance;
       }},
      {"a wall turned 45 degrees",
       [](Node& n) {
         n.setEulerAngles({0, 45, 0});
         n.addComponent<BoxCollider>().size = {1, 3, 10};
       },
       [&](const Node& n, glm::vec2 p) {
         const glm::vec2 l = localFlat(n, p);
         return std::abs(l.x) < 0.5f + clearance && std::abs(l.y) < 5.0f + clearance;
       }},
      {"a round pillar", [](Node& n) { n.addComponent<SphereCollider>().radius = 3.0f; },
       [&](const Node& n, glm::vec2 p) {
         return glm::length(p - flat(n.position())) < 3.0f + clearance;
       }},
  };
  for (const Obstacle& c : cases) {
    SCOPED_TRACE(c.what);
    Scene& s = scene;
    Node& block = s.createNode(c.what);
    c.shape(block);
    // The straight line from here to the goal runs through the origin, the middle of the obstacle,
    // so the agent has to go around.
    NavMeshAgent& a = agent(std::string("walker ") + c.what, {-6, 0, 0.3f});
    // Live from the first case on. The later obstacles and agents join a running scene, so the
    // mesh has to pick them up as well.
    if (!s.isLive()) s.makeLive();
    const glm::vec3 goal(6, 0, -0.3f);
    a.setDestination(goal);
    bool entered = false;
    float y = 1.0f;
    // The footprint is tested on each frame of the walk, not just at its end, and entered stays
    // true once set.
    ASSERT_TRUE(runUntil([&] {
      entered = entered || c.inside(block, flat(a.node().position()));
      y = a.node().position().y;
      return a.hasArrived();
    }));
    EXPECT_FALSE(entered);
    EXPECT_FALSE(a.isPathPartial());
    EXPECT_EQ(y, 1.0f) << "the node keeps its height";
    EXPECT_LE(glm::length(flat(a.node().position()) - flat(goal)), kArrivalDistance + 1e-3f);
    EXPECT_LE(a.remainingDistance(), kArrivalDistance);
    // Arrived, it stays.
    const glm::vec3 there = a.node().position();
    run(30);
    EXPECT_LT(glm::length(a.node().position() - there), 0.05f);
    // The next case on a clean floor.
    block.setActive(false);
    a.node().setActive(false);
  }
}

TEST_F(Floor, TheNodeFacesTheWayItWalksTurningAtItsAngularSpeed) {
  NavMeshAgent& a = agent("walker", {-6, 0, 0});
  a.angularSpeed = 90.0f;  // a quarter turn a second
  scene.makeLive();
  a.node().setEulerAngles({0, 180, 0});  // facing -z, its way is +x
  a.setDestination({6, 0, 0});
  run(30);  // half a second: at most 45 degrees of turn
  const glm::vec3 f = a.node().forward();
  // atan2(x, z) measures the heading from +z towards +x. From 180, half a second at 90 degrees a
  // second leaves 135 on the way to 90.
  EXPECT_NEAR(std::atan2(f.x, f.z), glm::radians(135.0f), glm::radians(1.0f));
  // The other 45 degrees need 30 more frames; 90 leave time to spare.
  run(90);
  EXPECT_NEAR(glm::dot(a.node().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
}

TEST_F(Floor, AnAgentMovedByCodeWalksOnFromItsNewPlace) {
  struct Move {
    const char* how;
    std::function<void(NavMeshAgent&, glm::vec3)> put;
  };
  const Move moves[] = {
      {"its node set", [](NavMeshAgent& a, glm::vec3 p) { a.node().setPosition(p); }},
      {"warp", [](NavMeshAgent& a, glm::vec3 p) { a.warp(p); }},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.how);
    NavMeshAgent& a = agent(std::string("walker ") + m.how, {-6, 0, -6});
    if (!scene.isLive()) scene.makeLive();
    a.setDestination({6, 0, -6});
    run(40);
    ASSERT_GT(a.node().position().x, -5.0f) << "it is on its way";
    // Twelve units from the old track in z, so the distance check below cannot mistake one place
    // for the other. The height is the agent's own.
    const glm::vec3 teleport(0, 1, 6);
    m.put(a, teleport);
    scene.runFrame(kFrame);
    // The allowance leaves room for the one frame of walking after the move.
    EXPECT_LT(glm::length(flat(a.node().position()) - flat(teleport)), 0.2f)
        << "it goes on from where it was put, not from where it was";
    ASSERT_TRUE(runUntil([&] { return a.hasArrived(); }));
    EXPECT_LT(glm::length(flat(a.node().position()) - glm::vec2(6, -6)), 0.2f);
    a.node().setActive(false);
  }
}

// [SECTION] Unreachable places

// A closed room of four walls around (5, 0, 0), 4 x 4 inside.
struct Room : Floor {
  // The walls are 1 thick and their inner faces lie at x = 3 and 7 and z = -2 and 2. All four are
  // 5 long and overlap at the corners, so no gap is left.
  Node& north = wall("north", {5, 1.5f, 2.5f}, {5, 3, 1});
  Node& south = wall("south", {5, 1.5f, -2.5f}, {5, 3, 1});
  Node& east = wall("east", {7.5f, 1.5f, 0}, {1, 3, 5});
  Node& west = wall("west", {2.5f, 1.5f, 0}, {1, 3, 5});
  static bool inRoom(glm::vec3 p) { return p.x > 3.0f && p.x < 7.0f && std::abs(p.z) < 2.0f; }
};

TEST_F(Room, AnUnreachableDestinationIsPartialAndNotWalkedInto) {
  struct Goal {
    const char* what;
    glm::vec3 at;
  };
  const Goal goals[] = {
      {"inside a closed room", {5, 0, 0}},
      {"inside a wall", {7.5f, 0, 0}},
      {"off the floor", {30, 0, 0}},
  };
  NavMeshAgent& a = agent("walker", {-6, 0, 0});
  scene.makeLive();
  for (const Goal& g : goals) {
    SCOPED_TRACE(g.what);
    // Asked from the same start each time, while the agent sets out from wherever the last goal
    // left it. Both must still end at the same point.
    const NavPath path = nav.findPath({-6, 0, 0}, g.at);
    EXPECT_FALSE(path.complete);
    EXPECT_FALSE(nav.isReachable({-6, 0, 0}, g.at));
    // An assertion, because back() on an empty list is undefined.
    ASSERT_FALSE(path.points.empty()) << "a partial path still leads somewhere";
    EXPECT_FALSE(inRoom(path.points.back()));

    a.setDestination(g.at);
    bool entered = false;
    // A resting agent has no speed either. Walking for ten seconds first keeps the condition below
    // from holding before the agent has set out.
    run(600);
    ASSERT_TRUE(runUntil([&] {
      entered = entered || inRoom(a.node().position());
      return glm::length(a.velocity()) < 1e-3f;
    }));
    EXPECT_FALSE(entered);
    EXPECT_TRUE(a.isPathPartial());
    // Reaching the end of a partial path does not count as an arrival.
    EXPECT_FALSE(a.hasArrived());
    EXPECT_FALSE(a.pathPending());
    EXPECT_LT(glm::length(flat(a.node().position()) - flat(path.points.back())), 0.3f)
        << "it stops where the partial path ends";
  }

  // A destination that is no place at all: nothing leads there and the agent stays put.
  const glm::vec3 here = a.node().position();
  // Not a number, so no floor point is nearest to it. Unlike the goals above, it does not even get
  // a partial path.
  const glm::vec3 nowhere(std::nanf(""), 0, 0);
  EXPECT_TRUE(nav.findPath(here, nowhere).points.empty());
  a.setDestination(nowhere);
  run(30);
  EXPECT_TRUE(a.isPathPartial());
  EXPECT_LT(glm::length(a.node().position() - here), 0.05f);
}

TEST_F(Room, AWallSwitchedOffOpensTheWayOnceTheNewMeshTakesOver) {
  struct Opening {
    const char* how;
    std::function<void(Room&, bool)> open;
  };
  const Opening openings[] = {
      {"the wall's node hidden", [](Room& r, bool on) { r.west.setActive(!on); }},
      {"the wall's collider disabled",
       [](Room& r, bool on) { r.west.getComponent<BoxCollider>()->setEnabled(!on); }},
      {"the wall given a body",
       [](Room& r, bool on) {
         if (on)
           r.west.addComponent<RigidBody>().isKinematic = true;
         else
           r.west.getComponent<RigidBody>()->setEnabled(false);
       }},
  };
  scene.makeLive();
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.how);
    NavMeshAgent& a = agent(std::string("walker ") + o.how, {-6, 0, 0});
    a.setDestination({5, 0, 0});
    run(300);
    ASSERT_TRUE(a.isPathPartial());
    ASSERT_FALSE(Room::inRoom(a.node().position()));
    const auto builds = nav.meshBuilds();
    run(10);
    EXPECT_EQ(nav.meshBuilds(), builds) << "nothing changed: no rebuild";

    o.open(*this, true);
    // The old mesh serves while the new one is built, for the phases the settings give.
    for (int phase = 0; phase < nav.settings().rebuildPhases; ++phase) {
      scene.runFrame(kFrame);
      EXPECT_EQ(nav.meshBuilds(), builds);
      EXPECT_FALSE(nav.isReachable({-6, 0, 0}, {5, 0, 0}));
    }
    scene.runFrame(kFrame);
    EXPECT_EQ(nav.meshBuilds(), builds + 1);
    EXPECT_TRUE(nav.isReachable({-6, 0, 0}, {5, 0, 0}));
    EXPECT_TRUE(runUntil([&] { return a.hasArrived(); }))
        << "the agent kept its destination through the rebuild";
    EXPECT_TRUE(Room::inRoom(a.node().position()));

    // Closed again (the agent inside): the room is cut off once more.
    a.node().setActive(false);
    o.open(*this, false);
    run(nav.settings().rebuildPhases + 1);
    EXPECT_EQ(nav.meshBuilds(), builds + 2);
    EXPECT_FALSE(nav.isReachable({-6, 0, 0}, {5, 0, 0}));
  }
}

// What changes an obstacle without touching the hierarchy (a pose, a size, the trigger flag)
// reaches the mesh all the same.
TEST_F(Room, AWallMovedResizedOrMadeATriggerOpensTheWay) {
  struct Change {
    const char* what;
    std::function<void(Room&, bool)> open;
  };
  const Change changes[] = {
      {"moved off the doorway",
       [](Room& r, bool on) {
         r.west.setPosition({on ? -8.0f : 2.5f, 1.5f, on ? 8.0f : 0.0f});
       }},
      {"shrunk to a post",
       [](Room& r, bool on) {
         r.west.getComponent<BoxCollider>()->size = on ? glm::vec3(1, 3, 0.5f) : glm::vec3(1, 3, 5);
       }},
      {"made a trigger",
       [](Room& r, bool on) { r.west.getComponent<BoxCollider>()->isTrigger = on; }},
  };
  scene.makeLive();
  scene.runFrame(kFrame);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(nav.isReachable({-6, 0, 0}, {5, 0, 0}));
    c.open(*this, true);
    run(nav.settings().rebuildPhases + 1);
    EXPECT_TRUE(nav.isReachable({-6, 0, 0}, {5, 0, 0}));
    c.open(*this, false);
    run(nav.settings().rebuildPhases + 1);
  }
}

// Opened and closed again before the new mesh took over: the mesh of the open room lands, then
// the one of the closed room, each after its phases; the floor ends as the scene has it.
TEST_F(Room, AChangeFoundWhileAMeshIsBuiltIsBuiltWhenThatOneLands) {
  scene.makeLive();
  scene.runFrame(kFrame);
  const auto builds = nav.meshBuilds();
  const int phases = nav.settings().rebuildPhases;
  ASSERT_GT(phases, 1);
  west.setActive(false);
  scene.runFrame(kFrame);
  west.setActive(true);
  run(phases);
  EXPECT_EQ(nav.meshBuilds(), builds + 1);
  EXPECT_TRUE(nav.isReachable({-6, 0, 0}, {5, 0, 0})) << "the open room's mesh serves meanwhile";
  run(phases);
  EXPECT_EQ(nav.meshBuilds(), builds + 2);
  EXPECT_FALSE(nav.isReachable({-6, 0, 0}, {5, 0, 0}));
  run(3 * phases);
  EXPECT_EQ(nav.meshBuilds(), builds + 2) << "nothing changed since: no more builds";
}

TEST(NavRebuild, WithNoPhasesToWaitTheNewMeshServesFromThePhaseThatFindsTheChange) {
  Scene scene;
  scene.addService<PhysicsWorld>();
  NavSettings settings;
  settings.floor = FloorRect{{-10.0f, -10.0f}, {10.0f, 10.0f}};
  settings.rebuildPhases = 0;
  NavWorld& nav = scene.addService<NavWorld>(scene, settings);
  Node& wall = scene.createNode("wall");
  wall.setPosition({0, 1.5f, 0});
  wall.addComponent<BoxCollider>().size = {1, 3, 30};
  scene.makeLive();
  scene.runFrame(kFrame);
  EXPECT_FALSE(nav.isReachable({-5, 0, 0}, {5, 0, 0}));
  wall.setActive(false);
  scene.runFrame(kFrame);
  EXPECT_EQ(nav.meshBuilds(), 2u);
  EXPECT_TRUE(nav.isReachable({-5, 0, 0}, {5, 0, 0}));
}

// [SECTION] Destinations kept and replanned

TEST_F(Floor, TheSameDestinationAgainDoesNotReplanAndDisablingKeepsIt) {
  NavMeshAgent& a = agent("walker", {-6, 0, -3});
  scene.makeLive();
  const glm::vec3 goal(6, 0, 3);
  a.setDestination(goal);
  // Planning waits for the next frame. Until then the path is pending and the remaining distance
  // infinite, so the agent cannot be taken for arrived.
  EXPECT_TRUE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
  scene.runFrame(kFrame);
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(nav.pathsPlanned(), 1u);
  // Nothing stands on this floor, so the path is the straight line to the goal.
  EXPECT_NEAR(a.remainingDistance(), glm::length(flat(goal) - flat(a.node().position())), 0.05f);
  run(20);

  a.setDestination(goal);
  // The goal equals the current one, so the path in hand stays in use and the plan count remains
  // at 1.
  EXPECT_FALSE(a.pathPending());
  run(20);
  EXPECT_EQ(nav.pathsPlanned(), 1u);

  // Off: it stands where it is and keeps its destination; on again, it walks on and arrives.
  a.setEnabled(false);
  EXPECT_EQ(nav.agentCount(), 0u);
  const glm::vec3 stopped = a.node().position();
  run(30);
  EXPECT_EQ(a.node().position(), stopped);
  EXPECT_EQ(a.destination(), goal);
  // The goal is kept but the path is not: it is pending while the agent is off, and planned anew
  // once it is on. That is the second plan counted below.
  EXPECT_TRUE(a.pathPending());
  a.setEnabled(true);
  ASSERT_TRUE(runUntil([&] { return a.hasArrived(); }));
  EXPECT_EQ(nav.pathsPlanned(), 2u);
  EXPECT_LT(glm::length(flat(a.node().position()) - flat(goal)), 0.2f);

  // A new destination is a new plan.
  a.setDestination({-6, 0, 3});
  // The arrival is withdrawn as soon as the new goal is set, before a frame has run.
  EXPECT_FALSE(a.hasArrived());
  ASSERT_TRUE(runUntil([&] { return a.hasArrived(); }));
  EXPECT_EQ(nav.pathsPlanned(), 3u);
}

TEST_F(Floor, AStoppingDistanceEndsTheWalkShortOfTheDestination) {
  NavMeshAgent& a = agent("walker", {-6, 0, 0});
  a.stoppingDistance = 2.0f;
  scene.makeLive();
  a.setDestination({6, 0, 0});
  ASSERT_TRUE(runUntil([&] { return a.hasArrived(); }));
  // The walk runs along x at z = 0, so the difference in x is the whole distance left.
  const float left = 6.0f - a.node().position().x;
  EXPECT_GT(left, 1.8f);
  EXPECT_LT(left, 2.05f);
}

TEST_F(Floor, CrowdsWalkTheSameWayEveryRun) {
  // Builds a whole scene of its own on each call, so the two runs share no state and any
  // difference comes from the walking itself.
  auto walk = [](bool& ok) {
    Scene s;
    s.addService<PhysicsWorld>();
    NavWorld& w = s.addService<NavWorld>(s, floorSettings());
    std::vector<NavMeshAgent*> agents;
    // Two columns at x = -7 and -5, with z going from -6 up to 5.9 in steps of 1.7.
    for (int i = 0; i < 8; ++i) {
      Node& n = s.createNode("a" + std::to_string(i));
      n.setPosition(
          {-7.0f + 2.0f * static_cast<float>(i % 2), 0, -6.0f + 1.7f * static_cast<float>(i)});
      agents.push_back(&n.addComponent<NavMeshAgent>());
      n.addComponent<SphereCollider>().radius = 0.4f;  // no body: still no obstacle
    }
    Node& pillar = s.createNode("pillar");
    pillar.addComponent<SphereCollider>().radius = 2.0f;
    s.makeLive();
    // The goal is the start mirrored through the origin, so all the straight ways cross where the
    // pillar stands.
    for (std::size_t i = 0; i < agents.size(); ++i)  // each to the far side, crossing the others
      agents[i]->setDestination(-agents[i]->node().position());
    std::vector<glm::vec3> track;
    for (int f = 0; f < 240; ++f) {
      s.runFrame(kFrame);
      for (auto* a : agents)
        track.push_back(a->node().position());
    }
    // One build and one obstacle: the pillar counts, while the eight moving colliders neither
    // count nor cause a rebuild.
    ok = std::abs(agents[0]->node().position().x) > 1.0f && w.meshBuilds() == 1 &&
         w.obstacleCount() == 1;
    return track;
  };
  bool moved = false;
  const auto first = walk(moved);
  EXPECT_TRUE(moved);
  // Compares 240 frames of 8 positions exactly, with no tolerance, so even a rounding difference
  // between the runs fails.
  EXPECT_EQ(first, walk(moved));
}

TEST(NoFloor, WithoutObstaclesOrAGivenFloorNothingIsReachable) {
  Scene scene;
  // Default settings name no floor, and there is no obstacle to derive one from, so no mesh is
  // built.
  NavWorld& nav = scene.addService<NavWorld>(scene);
  Node& n = scene.createNode("walker");
  NavMeshAgent& a = n.addComponent<NavMeshAgent>();
  scene.makeLive();
  a.setDestination({3, 0, 0});
  scene.runFrame(kFrame);
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_TRUE(nav.findPath({0, 0, 0}, {3, 0, 0}).points.empty());
  // The request is answered as partial instead of staying pending, and the agent does not move.
  EXPECT_TRUE(a.isPathPartial());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(n.position(), glm::vec3(0.0f));
}

// [SECTION] The grid's budget

TEST(NavGrid, TheCellGrowsOnlyWhenTheFloorWouldExceedTheBudget) {
  struct Case {
    const char* what;
    FloorRect floor;
    bool coarser;
  };
  const Case cases[] = {
      {"the factory's size", {{-40, -30}, {40, 30}}, false},
      {"just within", {{0, 0}, {399, 399}}, false},
      {"a kilometre square", {{-502, -502}, {502, 502}}, true},
      {"ten kilometres square", {{-5002, -5002}, {5002, 5002}}, true},
      {"a long thin strip", {{-1e6f, -3}, {1e6f, 3}}, true},
      {"as large as a scene goes", {{-1e6f, -1e6f}, {1e6f, 1e6f}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float cs = nav_detail::gridCellSize(c.floor, 0.2f);
    const glm::vec2 size = c.floor.max - c.floor.min;
    const double w = std::floor(size.x / cs + 0.5), h = std::floor(size.y / cs + 0.5);
    EXPECT_LE(w * h, double(nav_detail::kMaxGridCells));
    EXPECT_LT(std::max(w, h), double(nav_detail::kMaxGridSide));
    if (c.coarser) {
      EXPECT_TRUE(w * h > 0.9 * double(nav_detail::kMaxGridCells) ||
                  std::max(w, h) > 0.9 * double(nav_detail::kMaxGridSide))
          << "no coarser than needed: " << cs;
    } else {
      EXPECT_EQ(cs, 0.2f);
    }
  }
}

// A wall box scaled across the floor, as a scene file might, and a cart by it: the floor is the
// box's footprint widened by the margin, its walkable part the ring round the box.
TEST(NavGrid, AHugeFloorIsBuiltWithinTheBudgetAndStillFindsPaths) {
  for (const float side : {1e3f, 1e4f}) {
    SCOPED_TRACE(side);
    Scene scene;
    scene.addService<PhysicsWorld>();
    NavWorld& nav = scene.addService<NavWorld>(scene);
    Node& wall = scene.createNode("wall");
    wall.setLocalScale({side, 1, side});
    wall.addComponent<BoxCollider>();
    Node& cart = scene.createNode("cart");
    cart.setPosition({3, 0, 0});
    cart.addComponent<RigidBody>();
    cart.addComponent<BoxCollider>();
    scene.makeLive();
    scene.runFrame(kFrame);
    EXPECT_EQ(nav.meshBuilds(), 1u);
    const float edge = side * 0.5f + 1.0f;  // the middle of the ring
    if (side == 1e3f) {
      // The ring (two units) is still a few cells wide: one corner leads to the opposite one.
      EXPECT_LE(nav.gridCells(), nav_detail::kMaxGridCells);
      EXPECT_GT(nav.gridCells(), nav_detail::kMaxGridCells / 2);
      EXPECT_GT(nav.gridCellSize(), 0.2f);
      EXPECT_TRUE(nav.findPath({-edge, 0, -edge}, {edge, 0, edge}).complete);
    } else {
      // At ten kilometres a cell is wider than the ring: nothing is left to walk on, and the
      // agents stand still.
      EXPECT_FALSE(nav.hasMesh());
    }
  }
}

// One post far out along a hall, as a scene file might put a station: the floor is a long strip,
// built on a coarser cell, and still walked along and across.
TEST(NavGrid, ALongStripFloorIsWalkedFromEndToEnd) {
  for (const float far : {3e3f, 1.25e4f, 1e5f}) {
    SCOPED_TRACE(far);
    Scene scene;
    scene.addService<PhysicsWorld>();
    NavWorld& nav = scene.addService<NavWorld>(scene);
    for (const float x : {0.0f, far}) {
      Node& post = scene.createNode("post");
      post.setPosition({x, 0, 0});
      post.setLocalScale({2, 1, 200});
      post.addComponent<BoxCollider>();
    }
    scene.makeLive();
    scene.runFrame(kFrame);
    ASSERT_TRUE(nav.hasMesh());
    const float side = std::max(far / nav.gridCellSize(), 200 / nav.gridCellSize());
    EXPECT_LE(side, float(nav_detail::kMaxGridSide));
    EXPECT_TRUE(nav.findPath({far * 0.02f, 0, -50}, {far * 0.98f, 0, 50}).complete);
    EXPECT_TRUE(nav.findPath({far * 0.5f, 0, -80}, {far * 0.5f, 0, 80}).complete);
  }
}

// [SECTION] Triggers see agents

TEST_F(Floor, AnAgentsKinematicBodyWalkingIntoAZoneSendsItsEnter) {
  Node& zone = scene.createNode("zone");
  zone.setPosition({4, 0, 0});
  auto& box = zone.addComponent<BoxCollider>();
  box.size = {2, 2, 2};
  box.isTrigger = true;
  // Set before the scene goes live, as the handler needs the list at its first enter.
  zone.addComponent<EnterLog>().lines = &enters;
  NavMeshAgent& a = agent("walker", {-6, 0, 0});
  scene.makeLive();
  // The goal lies beyond the zone, which spans x = 3 to 5, so the straight way leads through it.
  a.setDestination({8, 0, 0});
  run(60);
  EXPECT_TRUE(enters.empty()) << "not there yet";
  ASSERT_TRUE(runUntil([&] { return !enters.empty(); }));
  EXPECT_EQ(enters, std::vector<std::string>{"walker Walker"});
  // The capsule of radius 0.4 touches the zone's edge at x = 3 when its centre is at 2.6; 2.4
  // leaves some slack.
  EXPECT_GT(a.node().position().x, 2.4f) << "the body's edge at the zone's edge";
  EXPECT_EQ(nav.obstacleCount(), 0u) << "neither the zone nor the agent's body is an obstacle";
}

// [SECTION] The factory

TEST(FactoryNav, PathsLeadFromThePlayersStartToTheStations) {
  prefs::MemoryStore store{keyTable()};
  auto scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  NavWorld& nav = scene->service<NavWorld>();
  const glm::vec3 start = scene->findByName("player")->position();
  for (const char* station : {"tirestation", "stacker"}) {
    SCOPED_TRACE(station);
    Node* n = scene->findByName(station);
    ASSERT_NE(n, nullptr);
    // Its zone, where a walker goes to be served.
    const Collider* zone = nullptr;
    for (const auto& c : n->components())
      if (auto* col = c->as<Collider>(); col && col->isTrigger) zone = col;
    ASSERT_NE(zone, nullptr);
    const glm::vec3 goal = n->transformPoint(zone->center);
    const NavPath path = nav.findPath(start, goal);
    ASSERT_TRUE(path.complete);
    ASSERT_GE(path.points.size(), 2u);
    EXPECT_LT(glm::length(flat(path.points.front()) - flat(start)), 0.5f);
    EXPECT_LT(glm::length(flat(path.points.back()) - flat(goal)), 1e-3f);
  }
  EXPECT_TRUE(nav.hasMesh());
  EXPECT_GT(nav.obstacleCount(), 4u) << "walls and machines";
  EXPECT_EQ(nav.meshBuilds(), 1u);
  EXPECT_EQ(nav.gridCellSize(), 0.2f) << "the factory is well within the grid's budget";
  EXPECT_LT(nav.gridCells(), nav_detail::kMaxGridCells / 4) << nav.gridCells();
}

}  // namespace
}  // namespace gy
