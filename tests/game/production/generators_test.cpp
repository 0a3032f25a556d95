#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/carriers/factoryworker.hpp"
#include "game/carriers/towcar.hpp"
#include "game/production/generators.hpp"
#include "game/production/rollers.hpp"
#include "line.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/ui.hpp"

namespace gy::test {
namespace {

// Every station node holds its bar and its two anchors before any part.
constexpr std::size_t kFixedChildren = 3;

// These four return references, so a test can write a roller's stock as well as read it. Each is a
// separate function because every roller type keeps its count in a different field.
int& chassisStock(Line& l) {
  return l.get<chassisroller>("chassisroller").chassisadded;
}
int& tireStock(Line& l) {
  return l.get<tiresroller>("tiresroller").tiresadded;
}
int& engineStock(Line& l) {
  return l.get<enginesroller>("enginesroller").enginesadded;
}
int& carbodyStock(Line& l) {
  return l.get<carbodyroller>("carbodyroller").carbodyadded;
}

// Ties a station to the settings that drive it and to the roller whose stock throttles it.
struct Station {
  const char* name;
  Key speed;
  Key capacity;
  int& (*stock)(Line&);
};
// Chassis, engines and car bodies share one speed key and one capacity key; only tires have their
// own. Changing the chassis speed therefore runs all three of those stations.
const Station kChassis{"chassisstation", Key::chassisgspeed, Key::chassiscapacity, chassisStock};
const Station kTires{"tirestation", Key::tiregspeed, Key::tirescapacity, tireStock};
const Station kEngines{"enginestation", Key::chassisgspeed, Key::chassiscapacity, engineStock};
const Station kCarBodies{"carbodystation", Key::chassisgspeed, Key::chassiscapacity, carbodyStock};

partgenerator& gen(Line& l, const Station& s) {
  return l.get<partgenerator>(s.name);
}
Image& bar(Line& l, const Station& s) {
  return l.get<Image>(std::string(s.name) + "/bar");
}
// The parts on a station, bottom first.
std::vector<Node*> parts(Line& l, const std::string& station) {
  auto children = l.node(station).children();
  return {children.begin() + kFixedChildren, children.end()};
}
// Makes `n` parts at once (a bar that fills in one frame), then all but stops the bar: at the
// slowest speed the game runs on, it takes 6000 frames to fill.
void stock(Line& l, const Station& s, int n) {
  l.setFloat(s.speed, 60.0f);
  l.setInt(s.capacity, n);
  l.until([&] { return gen(l, s).generatedsofar == n; }, n + 5);
  l.setFloat(s.speed, 0.01f);
}
bool loading(Line& l, const Station& s) {
  return gen(l, s).one;
}
bool within(int frames, int least, int most) {
  return frames >= least && frames <= most;
}

struct Generators : ::testing::Test {
  Line line;
};

// [SECTION] The clock

TEST(Stations, AFreshStationMakesItsFirstPartWhenItsBarIsFull) {
  // The bar gains speed / 60 a frame. 200 frames of 0.005 fall a hair short of 1 in float, so
  // the bar lands on 1 in frame 201, at 3.35 s; tires (0.01 a frame) in frame 101.
  const struct {
    Station station;
    int frame;
    bool animates;
  } cases[] = {
      {kChassis, 201, true}, {kTires, 101, false}, {kEngines, 201, true}, {kCarBodies, 201, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station.name);
    // A new line for every row, since the frame numbers count from a bar that starts at 0.
    Line fresh;
    auto& g = fresh.get<partgenerator>(c.station.name);
    EXPECT_EQ(fresh.until([&] { return g.generatedsofar > 0; }), c.frame);
    // Making the part and emptying the bar happen in the same frame, so no full bar is left over
    // to make a second part.
    EXPECT_EQ(fresh.get<Image>(std::string(c.station.name) + "/bar").fillAmount(), 0.0f);
    EXPECT_EQ(fresh.get<Animator>(c.station.name).getBool("generate"), c.animates);
  }
}

TEST(Stations, TheStackNeverGrowsPastTheCapacity) {
  const struct {
    Station station;
    // The two defaults are 1 for chassis and 4 for tires, as the expected column shows.
    int capacity;  // 0: the default from the record
    int expected;
  } cases[] = {{kChassis, 0, 1}, {kTires, 0, 4}, {kEngines, 3, 3}, {kCarBodies, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station.name);
    Line fresh;
    if (c.capacity) fresh.setInt(c.station.capacity, c.capacity);
    // A gain of 3 / 60 = 0.05 fills the bar in about 20 frames. The 600 frames below would give
    // well over twenty parts, far more than the largest capacity here.
    fresh.setFloat(c.station.speed, 3.0f);
    fresh.frames(60 * 10);
    EXPECT_EQ(fresh.get<partgenerator>(c.station.name).generatedsofar, c.expected);
    // The nodes are counted as well as the counter, so a part made without being counted would
    // show.
    EXPECT_EQ(fresh.node(c.station.name).childCount(), kFixedChildren + c.expected);
    EXPECT_EQ(fresh.get<Image>(std::string(c.station.name) + "/bar").fillAmount(), 0.0f)
        << "a full stack keeps the bar at 0";
  }
}

TEST_F(Generators, ASpeedBoughtInTheStoreActsInTheNextFrame) {
  line.frames(60);
  const float before = bar(line, kChassis).fillAmount();
  line.setFloat(Key::chassisgspeed, 0.6f);
  line.frames(1);
  // After 60 frames at the default gain of 0.005 the bar is near 0.3, so it does not wrap. The new
  // speed adds 0.6 / 60 = 0.01 in the one frame measured.
  EXPECT_NEAR(bar(line, kChassis).fillAmount() - before, 0.01f, 1e-5f);
}

// [SECTION] Placement

TEST_F(Generators, TheFirstPartSitsAtFplaceAndTheLaterOnesStepUpFromStplace) {
  for (const Station& s : {kChassis, kCarBodies}) {
    SCOPED_TRACE(s.name);
    stock(line, s, 3);
    const glm::vec3 first = line.node(std::string(s.name) + "/fplace").position();
    const glm::vec3 base = line.node(std::string(s.name) + "/stplace").position();
    const glm::vec3 step = gen(line, s).height;
    auto p = parts(line, s.name);
    ASSERT_EQ(p.size(), 3u);
    expectVec(p[0]->position(), first);
    // The slot number runs on from the first part, so the second part lies one step above stplace
    // and not on it. Slot 0 belongs to fplace alone.
    expectVec(p[1]->position(), base + step);
    expectVec(p[2]->position(), base + 2.0f * step);
  }
  // Car bodies after the first of a stack turn by rot1 (180 about y), the first by rot.
  auto car = parts(line, "carbodystation");
  EXPECT_NEAR(angleBetween(car[0]->rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(car[1]->rotation(), eulerToQuat({0, 180, 0})), 0.0f, 1e-3f);
  auto chassis = parts(line, "chassisstation");
  // The third chassis is checked because the later ones of a stack have a rotation of their own,
  // here 90 degrees about y.
  EXPECT_NEAR(angleBetween(chassis[2]->rotation(), eulerToQuat({0, 90, 0})), 0.0f, 1e-3f);
}

TEST_F(Generators, TiresPileSixFromFplaceThenGoOnFromStplaceWithOneSlotCount) {
  // Eight tires are two more than the first pile holds, so both piles are covered.
  stock(line, kTires, 8);
  const glm::vec3 first = line.node("tirestation/fplace").position();
  const glm::vec3 second = line.node("tirestation/stplace").position();
  const glm::vec3 step = gen(line, kTires).height;
  auto p = parts(line, "tirestation");
  ASSERT_EQ(p.size(), 8u);
  for (int k = 0; k < 6; ++k)
    expectVec(p[k]->position(), first + static_cast<float>(k) * step);
  // The second pile does not start again from 0: the seventh tire has slot 6 and lies six steps
  // above stplace.
  expectVec(p[6]->position(), second + 6.0f * step);
  expectVec(p[7]->position(), second + 7.0f * step);
}

// [SECTION] Throttling by the roller's stock

TEST(Stations, ARollerAboveTheHaltLimitStopsProductionAndAboveSeventeenFreezesTheBar) {
  // Produces makes parts as usual, Cycles lets the bar run without making any, and Frozen holds
  // the bar at 0. Tires go straight from the first to the last between 17 and 18.
  enum class Then { Produces, Cycles, Frozen };
  const struct {
    Station station;
    int stock;
    Then then;
  } cases[] = {
      {kChassis, 11, Then::Produces}, {kChassis, 12, Then::Cycles},
      {kChassis, 17, Then::Cycles},   {kChassis, 18, Then::Frozen},
      {kTires, 17, Then::Produces},   {kTires, 18, Then::Frozen},
      {kEngines, 11, Then::Produces}, {kEngines, 12, Then::Cycles},
      {kEngines, 18, Then::Frozen},   {kCarBodies, 7, Then::Produces},
      {kCarBodies, 8, Then::Cycles},  {kCarBodies, 17, Then::Cycles},
      {kCarBodies, 18, Then::Frozen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.station.name) + " with " + std::to_string(c.stock));
    Line fresh;
    fresh.setFloat(c.station.speed, 6.0f);  // a bar every 10 frames
    // With room for a single part, a producing station stays at exactly 1 through the 30 frames
    // that follow, and the final count can be compared directly.
    fresh.setInt(c.station.capacity, 1);
    // Writes into the roller's own field. No part nodes are made, as the throttle goes by the
    // number.
    c.station.stock(fresh) = c.stock;
    auto& g = fresh.get<partgenerator>(c.station.name);
    auto& fill = fresh.get<Image>(std::string(c.station.name) + "/bar");
    fresh.frames(12);  // one cycle is over
    EXPECT_EQ(g.generatedsofar, c.then == Then::Produces ? 1 : 0);
    float most = 0.0f;
    for (int f = 0; f < 30; ++f) {
      fresh.frames(1);
      // The highest fill is kept, because a running bar falls back to 0 at each cycle and one look
      // at the end could find it there.
      most = std::max(most, fill.fillAmount());
    }
    if (c.then == Then::Cycles) {
      EXPECT_GT(most, 0.5f) << "the bar keeps running";
    }
    if (c.then == Then::Frozen) {
      EXPECT_EQ(most, 0.0f) << "the bar stays at 0";
    }
    EXPECT_EQ(g.generatedsofar, c.then == Then::Produces ? 1 : 0);

    // With the roller emptied the station resumes by itself.
    c.station.stock(fresh) = 0;
    if (c.then != Then::Produces) {
      // At a bar every 10 frames, 30 frames leave room for a whole new cycle after the stock has
      // gone.
      EXPECT_GT(fresh.until([&] { return g.generatedsofar == 1; }, 30), 0);
    }
  }
}

// [SECTION] Loading a tow truck

TEST(Stations, EachKindLandsInItsSlotOnTheTruckOnePartPerWait) {
  // The truck keeps a counter, a flag and a step for each kind, and the member pointers pick the
  // right ones. Chassis and tires share the same step.
  const struct {
    Station station;
    const char* anchor;
    int towcar::*counter;
    bool towcar::*flag;
    glm::vec3 towcar::*step;
    glm::vec3 euler;  // the loaded part's local rotation
    // Frames between two parts: 6 are 0.1 s and 12 are 0.2 s.
    int waitFrames;
  } cases[] = {
      {kChassis,
       "chassis",
       &towcar::chassisadded,
       &towcar::carryg,
       &towcar::chassisheight,
       {0, 0, 0},
       6},
      {kTires, "tires", &towcar::tiresadded, &towcar::carryt, &towcar::chassisheight, {0, 0, 0}, 6},
      {kEngines,
       "engines",
       &towcar::enginesadded,
       &towcar::carrye,
       &towcar::enginesheight,
       {-90, 0, 180},
       12},
      {kCarBodies,
       "carbody",
       &towcar::carbodyadded,
       &towcar::carryc,
       &towcar::carbodyheight,
       {0, -90, 0},
       12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station.name);
    Line line;
    auto& truck = line.get<towcar>("truck");
    stock(line, c.station, 2);
    line.frames(2);
    // Remembered before the truck arrives, because the station's list shrinks as parts move over.
    Node* top = parts(line, c.station.name).back();
    line.park("truck", c.station.name);
    const int first = line.until([&] { return truck.*c.counter == 1; });
    ASSERT_GT(first, 0);
    EXPECT_EQ(top->parent(), &line.node("truck")) << "the top part goes first";
    // Counted from the first part's landing, so it measures the wait alone and not the start of
    // the loading. One frame more is allowed for a wait that ends between frames.
    EXPECT_TRUE(
        within(line.until([&] { return truck.*c.counter == 2; }), c.waitFrames, c.waitFrames + 1));
    line.until([&] { return !loading(line, c.station); });

    EXPECT_TRUE(truck.*c.flag);
    EXPECT_EQ(truck.heightc, 2);
    // Both counts return to 0 with the stack gone. If numheight kept its value, the next stack
    // would begin in the air.
    EXPECT_EQ(gen(line, c.station).generatedsofar, 0);
    EXPECT_EQ(gen(line, c.station).numheight, 0);
    EXPECT_FALSE(gen(line, c.station).stop);
    EXPECT_TRUE(parts(line, c.station.name).empty());
    EXPECT_FALSE(line.get<Animator>(c.station.name).getBool("generate"));
    const glm::vec3 anchor = line.node(std::string("truck/") + c.anchor).localPosition();
    Node& truckNode = line.node("truck");
    // Loaded parts are appended after the anchors, so the truck's last child is the second part.
    // It lies one step above the anchor, since the first took slot 0.
    Node* second = truckNode.children().back();
    expectVec(second->localPosition(), anchor + truck.*c.step);
    const std::string_view kind = c.station.name;
    // Tires are checked in world space, at the 45 degrees about y they had on the station. The
    // other kinds are given a fixed rotation relative to the truck.
    if (kind == kTires.name) {  // a tire keeps its world rotation
      EXPECT_NEAR(angleBetween(second->rotation(), eulerToQuat({0, 45, 0})), 0.0f, 1e-3f);
    } else {
      EXPECT_NEAR(angleBetween(second->localRotation(), eulerToQuat(c.euler)), 0.0f, 1e-3f);
    }
    if (kind == kCarBodies.name) {
      EXPECT_FALSE(second->getComponent<CapsuleCollider>()->enabled());
    }
  }
}

TEST(Stations, ATruckIsRefusedForAnotherKindOrMoreThanElevenChassis) {
  const struct {
    const char* what;
    Station station;
    // Sets the flags and counts that a truck with such a cargo would have. No nodes are needed,
    // because the decision goes by these fields.
    void (*load)(towcar&);
    bool taken;
  } cases[] = {
      {"tires at chassis", kChassis, [](towcar& t) { t.carryt = true; }, false},
      {"engines at chassis", kChassis, [](towcar& t) { t.carrye = true; }, false},
      {"car bodies at chassis", kChassis, [](towcar& t) { t.carryc = true; }, false},
      {"12 chassis", kChassis, [](towcar& t) { t.carryg = true, t.chassisadded = t.heightc = 12; },
       false},
      {"11 chassis", kChassis, [](towcar& t) { t.carryg = true, t.chassisadded = t.heightc = 11; },
       true},
      {"chassis at tires", kTires, [](towcar& t) { t.carryg = true; }, false},
      {"tires at tires", kTires, [](towcar& t) { t.carryt = true, t.tiresadded = t.heightc = 4; },
       true},
      {"tires at engines", kEngines, [](towcar& t) { t.carryt = true; }, false},
      {"20 engines", kEngines, [](towcar& t) { t.carrye = true, t.enginesadded = t.heightc = 20; },
       true},
      {"tires at car bodies", kCarBodies, [](towcar& t) { t.carryt = true; }, false},
      {"engines at car bodies", kCarBodies, [](towcar& t) { t.carrye = true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Line fresh;
    auto& truck = fresh.get<towcar>("truck");
    auto& g = fresh.get<partgenerator>(c.station.name);
    stock(fresh, c.station, 1);
    ASSERT_EQ(g.generatedsofar, 1);
    c.load(truck);
    // The height and the flags are noted before parking. A refused truck must keep both, while an
    // accepted one gains exactly one part.
    const int held = truck.heightc;
    const bool flags[] = {truck.carryg, truck.carryt, truck.carrye, truck.carryc};
    fresh.park("truck", c.station.name);
    fresh.frames(30);
    EXPECT_EQ(g.generatedsofar, c.taken ? 0 : 1);
    EXPECT_EQ(truck.heightc, held + (c.taken ? 1 : 0));
    if (!c.taken) {
      const bool now[] = {truck.carryg, truck.carryt, truck.carrye, truck.carryc};
      EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), std::begin(now)))
          << "a refused truck keeps its flags";
      // Refused trucks are looked at again every step: loaded once the refusal is gone.
      truck.carryg = truck.carryt = truck.carrye = truck.carryc = false;
      // The count goes back to 0 too; the truck with 12 chassis would otherwise still be over the
      // limit with its flags cleared.
      truck.chassisadded = truck.heightc = 0;
      fresh.frames(20);
      EXPECT_EQ(g.generatedsofar, 0);
    }
  }
}

TEST_F(Generators, ATruckWaitsWhileAWorkerIsBeingLoaded) {
  stock(line, kChassis, 3);
  line.park("worker", "chassisstation");
  // The truck arrives only once the worker's loading is running, so the order of arrival is
  // certain.
  line.until([&] { return loading(line, kChassis); });
  line.park("truck", "chassisstation");
  line.until([&] { return !loading(line, kChassis); });
  line.frames(10);
  auto& truck = line.get<towcar>("truck");
  // The worker has the whole stack. stock() has left the bar halted, so there is no new part for
  // the truck to pick up in the last ten frames.
  EXPECT_EQ(line.get<factoryworker>("worker").chassisadded, 3);
  EXPECT_FALSE(truck.carryg);
  EXPECT_EQ(truck.heightc, 0);
}

TEST_F(Generators, APartFinishedDuringTheLoadingGoesToo) {
  stock(line, kChassis, 2);
  // stock() left the capacity at 2. Without more room the stack would count as full and the filled
  // bar below would make nothing.
  line.setInt(Key::chassiscapacity, 5);
  auto& truck = line.get<towcar>("truck");
  line.park("truck", "chassisstation");
  line.until([&] { return truck.chassisadded == 1; });
  bar(line, kChassis).setFillAmount(1.0f);  // the bar completes in the next frame
  line.frames(1);
  // One part is already on the truck, yet the count is 3: during a loading it goes on counting the
  // parts handed over and is brought down only at the end.
  EXPECT_EQ(gen(line, kChassis).generatedsofar, 3);
  line.until([&] { return !loading(line, kChassis); });
  EXPECT_EQ(truck.chassisadded, 3);
  EXPECT_EQ(truck.heightc, 3);
  EXPECT_TRUE(parts(line, "chassisstation").empty());
}

// The arrow moves on only from the number that belongs to the station: 0 for chassis, 2 for tires,
// 4 for engines and 6 for car bodies. Other numbers stay, and so does an arrow that is not shown.
TEST(Stations, TheGuideArrowStepsWhenItsStationStartsLoading) {
  const struct {
    Station station;
    bool arrowshow;
    int from;
    int to;
  } cases[] = {{kChassis, true, 0, 1},  {kChassis, false, 0, 0}, {kChassis, true, 2, 2},
               {kTires, true, 2, 3},    {kTires, true, 0, 0},    {kEngines, true, 4, 5},
               {kCarBodies, true, 6, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.station.name) + " at " + std::to_string(c.from));
    Line fresh;
    auto& truck = fresh.get<towcar>("truck");
    fresh.setFloat(c.station.speed, 60.0f);
    // Three frames at a full bar per frame give the station something to load before the truck
    // comes.
    fresh.frames(3);
    truck.arrowshow = c.arrowshow;
    truck.arrownum = c.from;
    fresh.park("truck", c.station.name);
    fresh.frames(30);
    EXPECT_EQ(truck.arrownum, c.to);
  }
  // A refused truck takes no step.
  Line refused;
  auto& truck = refused.get<towcar>("truck");
  refused.setFloat(Key::chassisgspeed, 60.0f);
  refused.frames(3);
  truck.arrowshow = true;
  // Engines on board make the chassis station refuse this truck, although the arrow is shown and
  // stands at the matching number.
  truck.carrye = true;
  refused.park("truck", "chassisstation");
  refused.frames(30);
  EXPECT_EQ(truck.arrownum, 0);
}

// [SECTION] Loading a worker

TEST_F(Generators, AWorkerWaitsAtAnEmptyStationAndIsLoadedOnceAPartIsMade) {
  auto& w = line.get<factoryworker>("worker");
  // A gain of 1 / 60 means about 60 frames to the first part, so the station is still empty during
  // the ten frames below.
  line.setFloat(Key::chassisgspeed, 1.0f);
  line.park("worker", "chassisstation");
  line.frames(10);
  EXPECT_TRUE(w.stop) << "told to wait";
  EXPECT_FALSE(gen(line, kChassis).enter);

  line.until([&] { return gen(line, kChassis).generatedsofar == 1; });
  // Physics steps and frames need not line up, hence one or two frames.
  EXPECT_TRUE(within(line.until([&] { return w.chassisadded == 1; }), 1, 2))
      << "loaded on the first physics step after the part is made";
  EXPECT_TRUE(gen(line, kChassis).enter);
  Node* part = line.node("worker").children().back();
  // The first part goes to slot 0, which is the anchor itself with no step added.
  expectVec(part->localPosition(), line.node("worker/chassis").localPosition());
  line.until([&] { return !loading(line, kChassis); });
  // stop held the worker in place for the whole loading. It is released only at the end, in the
  // same move that sets carry.
  EXPECT_FALSE(w.stop);
  EXPECT_TRUE(w.carry) << "off to its roller";
  EXPECT_EQ(w.heightc, 1);

  line.away("worker");
  line.frames(5);
  EXPECT_FALSE(gen(line, kChassis).enter) << "a worker left the zone";
}

// [SECTION] Models

TEST(Stations, CarBodyModelsFollowTheLevelOfTheirLine) {
  const struct {
    const char* what;
    const char* station;
    bool heavy;
    Key key;
    int level;
    std::set<std::string> models;
  } cases[] = {
      {"level 0", "carbodystation", false, Key::carbody, 0, {"carbody0"}},
      {"level 1", "carbodystation", false, Key::carbody, 1, {"carbody0", "carbody1"}},
      {"level 3", "carbodystation", false, Key::carbody, 3, {"carbody2", "carbody3"}},
      {"heavy line", "carbodystation", true, Key::heavy, 5, {"carbody4", "carbody5"}},
      {"formula line", "formulastation", false, Key::formula1, 1, {"formula0", "formula1"}},
      // Levels beyond the models there are take the nearest one.
      {"level 9 of 7", "carbodystation", false, Key::carbody, 9, {"carbody6"}},
      {"level 4 of 3", "formulastation", false, Key::formula1, 4, {"formula2"}},
      {"level -2", "carbodystation", false, Key::carbody, -2, {"carbody0"}},
      {"level at the top of an int", "carbodystation", false, Key::carbody, INT_MAX, {"carbody6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Line fresh;
    auto& g = fresh.get<carbodygenerator>(c.station);
    if (c.heavy) {  // the heavy line wins over the formula line and the car-body level
      g.heavy = g.formula = true;
      fresh.setInt(Key::formula1, 1);
      fresh.setInt(Key::carbody, 1);
    }
    fresh.setInt(c.key, c.level);
    fresh.setInt(Key::chassiscapacity, 30);
    fresh.setFloat(Key::chassisgspeed, 60.0f);
    fresh.frames(40);
    std::set<std::string> made;
    auto children = fresh.node(c.station).children();
    for (std::size_t i = kFixedChildren; i < children.size(); ++i)
      made.insert(children[i]->name());
    EXPECT_EQ(children.size(), kFixedChildren + 30);
    EXPECT_EQ(made, c.models);
  }
}

TEST_F(Generators, AChassisLevelOutsideZeroToSixKeepsTheModelChosenBefore) {
  line.setInt(Key::chassis, 3);
  line.frames(1);
  EXPECT_EQ(gen(line, kChassis).whichtogenerate, 3);
  line.setInt(Key::chassis, 7);
  // Called directly, so the choice is checked at once. stock() then runs frames with the level
  // still at 7, which shows that the frame's own choice keeps model 3 as well.
  gen(line, kChassis).whichchassis();
  EXPECT_EQ(gen(line, kChassis).whichtogenerate, 3);
  stock(line, kChassis, 1);
  EXPECT_EQ(parts(line, "chassisstation")[0]->name(), "chassis3");
}

TEST_F(Generators, AStationWithoutModelsMakesNothingAndSaysSoOnce) {
  // The bar would fill on every one of the 60 frames, so a message written at each attempt would
  // appear many times.
  line.setFloat(Key::chassisgspeed, 60.0f);
  line.frames(60);
  EXPECT_TRUE(parts(line, "emptystation").empty());
  EXPECT_EQ(line.get<partgenerator>("emptystation").generatedsofar, 0);
  int said = 0;
  for (const std::string& l : line.scene->log().lines())
    said += l.find("emptystation") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// [SECTION] A loading keeps its carrier

TEST_F(Generators, ASecondTruckInTheZoneDoesNotTakeOverALoading) {
  stock(line, kChassis, 3);
  auto& first = line.get<towcar>("truck");
  auto& second = line.get<towcar>("truck2");
  line.park("truck", "chassisstation");
  // The second truck comes after the first part has landed, in the middle of the loading, when the
  // station has already settled on its carrier.
  line.until([&] { return first.chassisadded == 1; });
  line.park("truck2", "chassisstation");
  line.until([&] { return !loading(line, kChassis); });
  EXPECT_EQ(first.chassisadded, 3);
  EXPECT_EQ(first.heightc, 3);
  EXPECT_EQ(second.chassisadded, 0);
  EXPECT_EQ(second.heightc, 0);
  EXPECT_FALSE(second.carryg);
  // The four anchors, one for each kind of part.
  EXPECT_EQ(line.node("truck2").childCount(), 4u) << "only its anchors";
}

TEST_F(Generators, ASecondWorkerInTheZoneDoesNotTakeOverALoading) {
  stock(line, kChassis, 3);
  auto& first = line.get<factoryworker>("worker");
  auto& second = line.get<factoryworker>("worker2");
  line.park("worker", "chassisstation");
  line.until([&] { return first.chassisadded == 1; });
  line.park("worker2", "chassisstation");
  line.until([&] { return !loading(line, kChassis); });
  EXPECT_EQ(first.chassisadded, 3);
  EXPECT_TRUE(first.carry);
  // The first worker is let go properly at the end. Had the second replaced it halfway, the first
  // would be left waiting with part of the stack.
  EXPECT_FALSE(first.stop);
  EXPECT_EQ(second.chassisadded, 0);
  EXPECT_FALSE(second.carry);
}

TEST_F(Generators, ATruckGoneDuringALoadingLeavesTheRestOfTheStackForTheNext) {
  stock(line, kChassis, 3);
  line.park("truck", "chassisstation");
  line.until([&] { return line.get<towcar>("truck").chassisadded == 1; });
  // From here on the truck must not be looked up again. The chassis it had already received goes
  // with it.
  line.scene->destroy(line.node("truck"));
  // The limit of 30 frames ends the wait even if the flag stays up, and the next check then
  // reports it.
  line.until([&] { return !loading(line, kChassis); }, 30);
  EXPECT_FALSE(loading(line, kChassis));
  // The count is corrected to the two parts still there. A count of 3 would promise the next
  // carrier a part that has gone, and 0 would leave two parts nobody collects.
  EXPECT_EQ(gen(line, kChassis).generatedsofar, 2);
  EXPECT_EQ(parts(line, "chassisstation").size(), 2u);

  auto& next = line.get<towcar>("truck2");
  line.park("truck2", "chassisstation");
  // The second truck is the proof that the station is usable again: it starts a loading of its own
  // and empties the stack.
  line.until([&] { return next.chassisadded == 2; }, 60);
  line.until([&] { return !loading(line, kChassis); }, 60);
  EXPECT_EQ(next.chassisadded, 2);
  EXPECT_TRUE(parts(line, "chassisstation").empty());
}

}  // namespace
}  // namespace gy::test
