// The route follower on a tow-like fixture: a node touring three waypoints of a parking row,
// with two hitches (a bool or two and an operation each) for its stops to reach.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/anim/route_follower.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"

namespace gy {
namespace {

// The frame length used throughout. The expected arrival times below allow for whole frames of it.
constexpr float kFrame = 1.0f / 60.0f;

// What a stop reaches: flags to set and an operation to call.
class Hitch : public Component {
  GY_COMPONENT(Hitch, Component)

 public:
  bool hire = false;
  bool sell = false;
  int paid = 0;
  bool sellWhenPaid = false;  // what "sell" read when the operation ran
  // Copies `sell` at the moment of the call, so a test can tell afterwards whether the flags were
  // set before or after it.
  void moneycheck1() {
    ++paid;
    sellWhenPaid = sell;
  }
};

// `paid` is registered as a field though it is an int: a stop that tries to set it has to be
// refused for its type and not for an unknown name.
void Hitch::describe(TypeBuilder<Hitch>& t) {
  t.field("hire", &Hitch::hire)
      .field("sell", &Hitch::sell)
      .field("paid", &Hitch::paid)
      .op("moneycheck1", &Hitch::moneycheck1);
}

// The row: p0 10 ahead of the tow, p1 10 to the right of p0, p2 10 back from p1; so 10 units a
// leg, and sqrt(200) from p2 back to p0. The tow stands higher than the waypoints and faces -x.
std::string towScene(const std::string& follower) {
  // `follower` is pasted inside the RouteFollower object, after its waypoints. The two Hitch
  // components let the tests see that a stop reaches both and not just the first one found.
  return R"({ "nodes": [
    { "name": "row", "children": [ { "name": "p0", "position": [0, 0, 10] },
                                   { "name": "p1", "position": [10, 0, 10] },
                                   { "name": "p2", "position": [10, 0, 0] } ] },
    { "name": "tow", "position": [0, 0.5, 0], "rotation": [0, -90, 0],
      "components": [ { "type": "Hitch" }, { "type": "Hitch" },
        { "type": "RouteFollower",
          "waypoints": [ { "node": "row/p0" }, { "node": "row/p1" }, { "node": "row/p2" } ])" +
         follower + " } ] } ] }";
}

void registerTypes(Scene& scene) {
  registerAnimTypes(scene.types());
  scene.types().add<Hitch>();
}

struct Tow {
  Scene scene;
  Node* node = nullptr;
  RouteFollower* follower = nullptr;
  Hitch* hitches[2] = {};
  // Counts only frames run through frames(). Running the scene directly would leave time() behind.
  int frame = 0;

  // `keys`: more fields of the RouteFollower, each with its leading comma.
  explicit Tow(const std::string& keys = "") {
    registerTypes(scene);
    loadSceneText(scene, towScene(keys), "tow.json");
    scene.makeLive();
    node = scene.findByName("tow");
    follower = node->getComponent<RouteFollower>();
    // Relies on the component order in towScene: the two hitches come first, the follower last.
    hitches[0] = node->components()[0]->as<Hitch>();
    hitches[1] = node->components()[1]->as<Hitch>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i, ++frame)
      scene.runFrame(kFrame);
  }
  // Rounded and not cut off: a quotient such as 89.9999 has to give 90 frames.
  void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
  glm::vec3 waypoint(int i) const {
    return scene.findPath("row/p" + std::to_string(i))->position();
  }
  // Runs until the target changes (at most a minute); returns the waypoint left behind.
  int untilNextTarget() {
    const int before = follower->target();
    // A waypoint with a wait is left only when the wait is over, so this runs through it. If the
    // target doesn't change within 3600 frames the loop gives up, and the caller's checks fail
    // instead of the test hanging.
    for (int i = 0; i < 3600 && follower->target() == before; ++i)
      frames(1);
    return before;
  }
  float time() const { return static_cast<float>(frame) * kFrame; }
};

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. Neither vector may be zero.
float degreesBetween(glm::vec3 a, glm::vec3 b) {
  return glm::degrees(
      std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST(RouteFollower, ArrivesAtEachWaypointInOrderAtItsSpeedAndLandsOnIt) {
  for (const float speed : {5.0f, 3.0f, 7.5f}) {
    SCOPED_TRACE(speed);
    Tow tow(", \"speed\": " + std::to_string(speed));
    // One lap and the first leg of the next: the fourth leg is the diagonal from p2 back to p0,
    // about 14.14.
    const float legs[] = {10.0f, 10.0f, 10.0f, std::sqrt(200.0f)};
    float arrived = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const int reached = tow.untilNextTarget();
      EXPECT_EQ(reached, i % 3);
      // In the first frame whose step reaches the waypoint; the rest of that step is not carried
      // on, so each leg takes its own whole frames.
      const float due = legs[i] / speed;
      EXPECT_GE(tow.time() - arrived, due - 1e-3f);
      // At 7.5 units a second the diagonal takes 1.886 s, or 113.1 frames, so it is reached in the
      // 114th. The tolerance of 1e-3 covers rounding where a leg is a whole number of frames, as
      // 10 units at 5 are 120.
      EXPECT_LT(tow.time() - arrived, due + kFrame + 1e-3f);
      arrived = tow.time();
      const glm::vec3 p = tow.node->position();
      // Compared exactly: the node has to be put on the waypoint, not merely come close to it.
      EXPECT_EQ(p.x, tow.waypoint(reached).x);
      EXPECT_EQ(p.z, tow.waypoint(reached).z);
      EXPECT_EQ(p.y, 0.5f) << "the node keeps its own height";
    }
  }
}

TEST(RouteFollower, TurnsTowardsItsHeadingAtItsTurningRate) {
  struct Case {
    const char* what;
    float turning;
    float seconds;
    glm::vec3 heading;
    float degreesOff;  // from the heading, afterwards
    float tolerance;
  };
  // In one frame a rate of 6 turns 6 / 60 = 0.1 of the 90 degrees, which leaves 81. The first leg
  // takes 2 s at the default speed, so 3 s is one second into the second leg. Without turning, the
  // node still faces -x while that leg heads to +x, 180 degrees off.
  const Case cases[] = {
      // Facing -x at the start, 90 degrees off the first leg (+z).
      {"one frame turns a tenth of the way", 6.0f, kFrame, {0, 0, 1}, 81.0f, 0.5f},
      {"a second later it faces the first leg", 6.0f, 1.0f, {0, 0, 1}, 0.0f, 1.0f},
      {"a second into the second leg it faces that", 6.0f, 3.0f, {1, 0, 0}, 0.0f, 1.0f},
      {"turning 0 never turns", 0.0f, 3.0f, {1, 0, 0}, 180.0f, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tow tow(", \"turning\": " + std::to_string(c.turning));
    tow.seconds(c.seconds);
    const glm::vec3 forward = tow.node->forward();
    EXPECT_NEAR(degreesBetween(forward, c.heading), c.degreesOff, c.tolerance);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f) << "a turn about y only";
  }
}

TEST(RouteFollower, AWaitHoldsTheNodeAtItsWaypointForItsSeconds) {
  Tow tow(R"(, "stops": [ { "at": 1, "wait": 1.5 } ])");
  // Stops just short of the arrival at 4 s, then goes frame by frame to catch the first frame of
  // the wait.
  tow.seconds(3.9f);
  while (!tow.follower->waiting())
    tow.frames(1);
  const float arrived = tow.time();
  EXPECT_NEAR(arrived, 4.0f, 2 * kFrame + 1e-3f) << "two legs, a frame each at most";
  const glm::vec3 at = tow.node->position();
  EXPECT_EQ(tow.follower->target(), 1);
  while (tow.follower->waiting()) {
    tow.frames(1);
    // Exact, since a waiting node must not drift at all. Being fatal, it ends the test at the
    // first move.
    ASSERT_EQ(tow.node->position(), at);
  }
  EXPECT_NEAR(tow.time() - arrived, 1.5f, kFrame + 1e-3f);
  EXPECT_EQ(tow.follower->target(), 2);
  tow.frames(1);
  EXPECT_LT(tow.node->position().z, at.z) << "heads on to p2";
}

TEST(RouteFollower, StopsSetFlagsThenCallOperationsOnEveryComponentOfTheNode) {
  Tow tow(R"(, "stops": [
      { "at": 0, "set": { "hire": true } },
      { "at": 1, "set": { "hire": false, "sell": true }, "call": [ "moneycheck1" ], "wait": 1 } ])");
  // This stop has no wait, so its flags can be read right after the target changes. It doesn't
  // name `sell`, which has to keep its false.
  tow.untilNextTarget();  // p0
  for (const Hitch* h : tow.hitches) {
    EXPECT_TRUE(h->hire);
    EXPECT_FALSE(h->sell);
    EXPECT_EQ(h->paid, 0);
  }
  tow.untilNextTarget();  // p1, after its wait
  for (const Hitch* h : tow.hitches) {
    EXPECT_FALSE(h->hire);
    EXPECT_TRUE(h->sell);
    // The wait lasts about 60 frames, so calling the operation again in each would show up clearly
    // here.
    EXPECT_EQ(h->paid, 1) << "called once, not each frame of the wait";
    EXPECT_TRUE(h->sellWhenPaid) << "flags are set before operations are called";
  }
  // `loop` is a bool field of the follower on the same node. The stops don't name it, so it has to
  // keep its default.
  EXPECT_TRUE(tow.follower->loop) << "only the fields named";
}

TEST(RouteFollower, ALoopComesBackToTheFirstWaypointAndCountsLaps) {
  Tow tow;
  for (int i = 0; i < 3; ++i)
    tow.untilNextTarget();
  // A lap is counted on leaving the last waypoint, not on reaching the first one again.
  EXPECT_EQ(tow.follower->laps(), 1);
  EXPECT_EQ(tow.follower->target(), 0);
  EXPECT_EQ(tow.untilNextTarget(), 0);
  EXPECT_EQ(tow.node->position().x, tow.waypoint(0).x);
  EXPECT_EQ(tow.node->position().z, tow.waypoint(0).z);
  // Takes in p1, p2 and p0. Of the seven arrivals so far two were at p2, hence two laps.
  for (int i = 0; i < 3; ++i)
    tow.untilNextTarget();
  EXPECT_EQ(tow.follower->laps(), 2);
}

TEST(RouteFollower, WithoutLoopItStopsAtTheLastWaypointAndPlayDrivesTheRouteAgain) {
  Tow tow(R"(, "loop": false)");
  // Three legs of 10 units at 5 a second; the extra 2 s show that it stays put afterwards.
  tow.seconds(8.0f);  // the route takes 6 s
  EXPECT_FALSE(tow.follower->playing());
  EXPECT_EQ(tow.follower->laps(), 1);
  EXPECT_EQ(tow.follower->target(), 2);
  EXPECT_EQ(tow.node->position().x, tow.waypoint(2).x);
  EXPECT_EQ(tow.node->position().z, tow.waypoint(2).z);
  // After a finished route play() starts again from waypoint 0, whereas after a pause it goes on
  // with the current target. The node isn't moved back: it drives from p2 to p0.
  tow.follower->play();
  EXPECT_EQ(tow.follower->target(), 0);
  const float before = glm::distance(tow.node->position(), tow.waypoint(0));
  tow.frames(1);
  EXPECT_LT(glm::distance(tow.node->position(), tow.waypoint(0)), before);
}

TEST(RouteFollower, PausedOrHiddenItStandsStillAndResumesWhereItWas) {
  struct Case {
    const char* what;
    bool hide;  // else pause
    float at;   // seconds
  };
  // At 1 s the tow is halfway along the first leg. At 4.5 s it is 0.5 s into the wait, which runs
  // from 4 s to 5.5 s, so the remaining second has to survive the hold.
  const Case cases[] = {
      {"paused on a leg", false, 1.0f},
      {"hidden on a leg", true, 1.0f},
      {"paused in a wait", false, 4.5f},
      {"hidden in a wait", true, 4.5f},
  };
  const char* const stops = R"(, "stops": [ { "at": 1, "wait": 1.5 } ])";
  // Seconds until p2 is left behind (about 7.5: 4 s of legs, the 1.5 s wait, 2 s more).
  auto atP2 = [](Tow& tow) {
    while (tow.follower->target() != 2)
      tow.untilNextTarget();
    tow.untilNextTarget();
    return tow.time();
  };
  Tow free(stops);
  // Measured on an undisturbed run instead of worked out, so both runs round to whole frames alike
  // and the comparison below can be much tighter than a frame.
  const float due = atP2(free);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tow tow(stops);
    tow.seconds(c.at);
    const glm::vec3 where = tow.node->position();
    const bool waiting = tow.follower->waiting();
    c.hide ? tow.node->setActive(false) : tow.follower->pause();
    // The frame count runs on during the hold, which is why 2 s are added to the expected time.
    tow.seconds(2.0f);
    EXPECT_EQ(tow.node->position(), where);
    EXPECT_EQ(tow.follower->waiting(), waiting);
    c.hide ? tow.node->setActive(true) : tow.follower->play();
    EXPECT_NEAR(atP2(tow), due + 2.0f, 1e-3f) << "held 2 s, the rest as it was";
  }
}

TEST(RouteFollower, DestroyedWaypointsAreSkipped) {
  struct Case {
    const char* what;
    std::vector<const char*> destroyed;
    std::vector<int> reached;  // in the first 10 s
  };
  // With p1 gone the tow needs 2 s to p0, then 2.83 s for each diagonal: p2 at about 4.83 s and p0
  // again at about 7.66 s. The next arrival would be near 10.5 s, past the 10 s watched.
  const Case cases[] = {
      {"one", {"row/p1"}, {0, 2, 0}},
      {"all: the node stands still", {"row/p0", "row/p1", "row/p2"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tow tow;
    for (const char* path : c.destroyed)
      tow.scene.destroy(*tow.scene.findPath(path));
    tow.frames(1);  // recycled at the end of the frame
    // Read only after that frame, because the waypoints still exist during it and the node may
    // move towards one.
    const glm::vec3 start = tow.node->position();
    std::vector<int> reached;
    while (tow.time() < 10.0f) {
      const int before = tow.follower->target();
      tow.frames(1);
      if (tow.follower->target() != before) reached.push_back(before);
    }
    EXPECT_EQ(reached, c.reached);
    if (c.reached.empty()) {
      EXPECT_EQ(tow.node->position(), start);
    }
  }
}

TEST(RouteFollowerData, MistakesInStopsAreRefusedAtLoadSayingWhichStopAndWhat) {
  struct Case {
    const char* what;
    const char* stops;
    const char* message;
  };
  // The number after "stop" is the place in the list and "at" is the waypoint, which is why the
  // first case puts a valid stop ahead of the wrong one. Mistakes found while reading a stop's own
  // keys give the list place alone.
  const Case cases[] = {
      {"a flag no component has", R"([{ "at": 0 }, { "at": 2, "set": { "hirre": true } }])",
       R"(stop 1 (at 2): sets "hirre", which no component on node "tow" has as a bool field)"},
      {"a flag that is no bool", R"([{ "at": 0, "set": { "paid": true } }])",
       R"(stop 0 (at 0): sets "paid", which no component on node "tow" has as a bool field)"},
      {"an operation no component has", R"([{ "at": 1, "call": ["moneycheck2"] }])",
       R"(stop 0 (at 1): calls "moneycheck2", which no component on node "tow" has)"},
      {"a waypoint beyond the route", R"([{ "at": 3, "wait": 1 }])",
       R"(stop 0 (at 3): waypoint 3 is not on the route (waypoints 0 to 2))"},
      {"a misspelt key", R"([{ "at": 1, "wiat": 1 }])",
       R"(stop 0: no key "wiat" (the keys are at, set, call, wait))"},
      {"a negative wait", R"([{ "at": 1, "wait": -0.5 }])", R"(stop 0: "wait" -0.5 is below 0)"},
      {"no waypoint named", R"([{ "wait": 1 }])", R"(stop 0: needs "at")"},
      {"a flag without a value", R"([{ "at": 1, "set": { "sell": 1 } }])",
       R"(stop 0: "set": "sell" expects true or false, got a number)"},
      {"two stops at one waypoint", R"([{ "at": 1 }, { "at": 1, "wait": 2 }])",
       R"(stop 1: another stop is at waypoint 1)"},
      {"an object in place of the list", R"({ "at": 1 })", "expects an array, got an object"},
  };
  const std::string where = R"(tow.json: node "tow": component "RouteFollower": field "stops": )";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    registerTypes(scene);
    try {
      loadSceneText(scene, towScene(std::string(", \"stops\": ") + c.stops), "tow.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      // The whole message is compared, so nothing may follow the expected text.
      EXPECT_EQ(std::string(e.what()), where + c.message);
    }
  }
}

}  // namespace
}  // namespace gy
