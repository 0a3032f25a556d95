// The main conveyor and its feeder rollers on a small line (data/conveyor.json). The rollers'
// animations are not part of these scenes: the tests call the animation events by name, as the
// clips will.

#include <algorithm>
#include <string>
#include <vector>

#include "game/carriers/towcar.hpp"
#include "game/production/chassis.hpp"
#include "game/production/mainconvey.hpp"
#include "game/production/rollers.hpp"
#include "game/sales/wholecar.hpp"
#include "line.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/fx/particles.hpp"
#include "platform/ui/ui.hpp"

namespace gy::test {
namespace {

// One scene step at 60 frames a second. Time tolerances below are given in frames, because a
// release is only seen on a frame boundary: 2.5 * kFrame is about 0.042 s.
constexpr float kFrame = 1.0f / 60.0f;

// Every test gets its own Line, so stocks, flags and the clock start fresh. The accessors return
// references, which lets a test set up a situation by writing straight into a component's fields.
struct Conveyor : ::testing::Test {
  Line line{"conveyor.json"};

  mainconvey& conveyor() { return line.get<mainconvey>("line"); }
  chassisroller& feeder() { return line.get<chassisroller>("chassisroller"); }
  tiresroller& tires() { return line.get<tiresroller>("tiresroller"); }
  enginesroller& engines() { return line.get<enginesroller>("enginesroller"); }
  carbodyroller& bodies() { return line.get<carbodyroller>("carbodyroller"); }
  double now() { return line.scene->clock().time(); }

  Node& make(const char* model, Node* parent) {
    return line.scene->instantiate(*line.scene->findTemplate(model), parent);
  }
  // Stacks `n` parts on a roller as a carrier's unloading does.
  template <class R>
  std::vector<Node*> stock(R& roller, const char* model, int n, int R::*counter) {
    // The counter comes in as a member pointer because each roller type has a field of its own for
    // it. It must rise together with numheight, or the roller's count and its stack would
    // disagree.
    std::vector<Node*> made;
    for (int k = 0; k < n; ++k) {
      Node& part = make(model, &roller.node());
      // numheight is read before it is raised, so a part takes the next free slot: with two parts
      // already stacked, the third goes to height * 2. Stocking again later continues the same
      // pile.
      part.setLocalPosition(roller.height * static_cast<float>(roller.numheight));
      ++roller.numheight;
      ++(roller.*counter);
      made.push_back(&part);
    }
    return made;
  }
  void stockChassis(int n) { stock(feeder(), "chassis", n, &chassisroller::chassisadded); }
  std::vector<Node*> stockTires(int n) {
    return stock(tires(), "tire", n, &tiresroller::tiresadded);
  }
  void stockEngines(int n) { stock(engines(), "engine", n, &enginesroller::enginesadded); }
  void stockBodies(int n) { stock(bodies(), "carbody", n, &carbodyroller::carbodyadded); }

  // A chassis already riding: at `x` on the straight, heading for path point `i`.
  chassis& riding(float x, int i) {
    // A root node, as a chassis is once the feeder has let it go. Since it skips the feeder, the
    // links to the conveyor, the path point and the roll flag have to be filled in by hand.
    Node& n = make("chassis", nullptr);
    n.setPosition({x, 0, 0});
    auto& c = *n.getComponent<chassis>();
    c.mainconvey = &line.node("line");
    c.mainconveyc = &conveyor();
    c.i = i;
    c.roll = true;
    return c;
  }
  // Chassis of the feeder's stack that have left it.
  int released() { return static_cast<int>(feederStackAtStart_) - feeder().numheight; }

  Node& banner() { return line.node("player/hud/warning"); }
  std::string bannerText() { return line.get<Text>("player/hud/warning/label").text; }
  std::string bannerPicture() { return line.get<Image>("player/hud/warning").picture; }
  bool roll(Component& roller) { return roller.node().getComponent<Animator>()->getBool("roll"); }

  // The stack size that released() subtracts the present numheight from. A test must set it after
  // stocking, and again after any new delivery, or the difference means nothing: 3 at the start
  // and 1 left gives 2 released.
  int feederStackAtStart_ = 0;
};

// [SECTION] The chassis roller's feed

TEST_F(Conveyor, TheChassisRollerReleasesFirstTwoAndAHalfSecondsAfterItIsReadyThenEveryThree) {
  // Twelve tires and three engines serve three chassis at four tires and one engine each, so no
  // shortage stops the line while the releases are timed.
  stockTires(12);  // the chassis pass the tire and engine stations on their way
  stockEngines(3);
  line.frames(30);  // empty: not ready
  stockChassis(3);
  feederStackAtStart_ = 3;
  const double ready = now();
  std::vector<double> at;
  line.until(
      [&] {
        // Adds the current time once for each release not yet noted, so the list keeps pace with
        // released() even if two were to fall in one frame. The three releases are due after about
        // 8.5 s, or 510 frames, well inside the limit of 900.
        while (static_cast<int>(at.size()) < released())
          at.push_back(now());
        return at.size() == 3;
      },
      900);
  ASSERT_EQ(at.size(), 3u);
  // The first wait gets the wider tolerance, because it is measured from the moment of stocking
  // and the roller has yet to notice its stock. The later gaps run from release to release.
  EXPECT_NEAR(at[0] - ready, 2.5, 2.5 * kFrame);
  EXPECT_NEAR(at[1] - at[0], 3.0, 1.5 * kFrame);
  EXPECT_NEAR(at[2] - at[1], 3.0, 1.5 * kFrame);
  // The counter still says 3 although all three have left and numheight has fallen. It drops to 0
  // only when the feed ends, so it cannot serve as the number of parts on the roller during a
  // feed.
  EXPECT_EQ(feeder().chassisadded, 3);  // kept during the feed
  EXPECT_TRUE(roll(feeder()));

  // 185 frames are about 3.08 s, just over one more wait of three seconds.
  line.frames(185);  // the last wait ends the feed
  EXPECT_EQ(feeder().chassisadded, 0);
  EXPECT_EQ(feeder().numheight, 0);
}

TEST_F(Conveyor, AReleasedChassisStartsRidingFromTheFirstPoint) {
  line.frames(1);
  stockChassis(1);
  feederStackAtStart_ = 1;
  // 200 frames are about 3.3 s, enough for the first delay of 2.5 s.
  ASSERT_GT(line.until([&] { return released() == 1; }, 200), 0);
  chassis* c = line.scene->findComponent<chassis>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->node().parent(), nullptr);
  EXPECT_TRUE(c->roll);
  EXPECT_EQ(c->mainconveyc.get(), &conveyor());
  // At the default speed of 2 units a second one frame covers 2 * kFrame, about 0.033 units. The
  // small addition absorbs float rounding.
  EXPECT_LT(glm::length(c->node().position()), 2.0f * kFrame + 1e-4f);  // at p0, one step on
}

TEST_F(Conveyor, AnUnloadingAbortsTheFeedWhichRestartsWithEveryChassis) {
  stockTires(12);
  line.frames(1);
  stockChassis(2);
  feederStackAtStart_ = 2;
  ASSERT_GT(line.until([&] { return released() == 1; }, 200), 0);

  // A truck brings two more chassis while the feed runs.
  towcar& truck = line.get<towcar>("truck");
  for (int k = 0; k < 2; ++k) {
    Node& c = make("chassis", &truck.node());
    // The cargo is placed by hand, so heightc has to advance with it; the first chassis lies at
    // slot 0 and the second at slot 1.
    c.setLocalPosition(truck.chassisheight * static_cast<float>(truck.heightc++));
  }
  // The count and the carry flag describe the cargo to the roller. They are set before parking so
  // that the unloading finds them ready.
  truck.chassisadded = 2;
  truck.carryg = true;
  line.park("truck", "chassisroller");
  // rollon goes false while a carrier unloads. The extra frame afterwards gives the running feed
  // time to end and clear its own flag and the animation.
  ASSERT_GT(line.until([&] { return !feeder().rollon; }, 10), 0);
  line.frames(1);
  EXPECT_FALSE(feeder().one);
  EXPECT_FALSE(roll(feeder()));

  ASSERT_GT(line.until([&] { return feeder().rollon; }, 60), 0);
  const double done = now();
  // The baseline is taken anew once rollon is back, because the delivery has raised numheight and
  // released() would otherwise come out negative or too small.
  feederStackAtStart_ = feeder().numheight;
  EXPECT_EQ(feederStackAtStart_, 3);  // one left of the first feed, two new
  ASSERT_GT(line.until([&] { return released() == 1; }, 300), 0);
  EXPECT_NEAR(now() - done, 2.5, 2.5 * kFrame);
  // The counter matches the stack of three. Adding the delivery to the 2 kept from the aborted
  // feed would give 4 and make the new feed one chassis too long.
  EXPECT_EQ(feeder().chassisadded, 3);
}

TEST_F(Conveyor, AStoppedLineKeepsTheChassisRollerFromFeeding) {
  stockChassis(2);
  conveyor().stop = true;
  conveyor().stopsell = true;  // keeps the warning step setting stop
  // 400 frames are about 6.7 s. A running feed would have released both chassis by 5.5 s, so an
  // untouched stack shows that it did not start.
  line.frames(400);
  EXPECT_EQ(feeder().numheight, 2);
  EXPECT_FALSE(roll(feeder()));
}

// [SECTION] Fitting

TEST_F(Conveyor, AChassisTakesFourTiresInTwoPairsAndAnEngine) {
  stockTires(4);
  stockEngines(1);
  // Starts a little before the tire station. At 2 units a second the 120 frames below cover at
  // most 4 units, so the station has to react before x = 11.
  chassis& c = riding(7.0f, 1);
  tiresroller& t = tires();
  ASSERT_GT(line.until([&] { return !t.tmpleftwheel.empty(); }, 120), 0);
  // The first pair leaves the stock as soon as it is taken onto the roller's arms, before it is
  // fitted: 4 tires become 2 in both counts.
  EXPECT_EQ(t.tiresadded, 2);
  EXPECT_EQ(t.numheight, 2);
  EXPECT_TRUE(roll(t));
  EXPECT_TRUE(c.tone);
  // The pointers are kept because refill puts the next pair into the same two fields, and the
  // first pair still has to be compared with it.
  Node* left = t.tmpleftwheel.get();
  Node* right = t.tmprightwheel.get();
  expectVec(left->localPosition(), line.node("tiresroller/left").localPosition());
  expectVec(right->localPosition(), line.node("tiresroller/right").localPosition());

  // goupt is the event that moves the first pair to the chassis. The order goupt, refill, goupst
  // matters: the arms must be emptied before refill loads the second pair for goupst.
  ASSERT_TRUE(t.call("goupt"));
  line.frames(1);
  Node& body = c.node();
  EXPECT_EQ(left->parent(), &body);
  EXPECT_EQ(right->parent(), &body);
  // Children 0 to 4 of a chassis are its mounting points: 0 and 1 for the first pair, 2 and 3 for
  // the second, 4 for the engine. Fitted parts are appended after them, so these indexes stay
  // valid.
  expectVec(left->localPosition(), body.child(0)->localPosition());
  expectVec(right->localPosition(), body.child(1)->localPosition());
  // The two wheels of a pair face opposite ways: the left one is turned by 180 degrees about x,
  // the right one keeps no rotation of its own.
  EXPECT_LT(angleBetween(left->localRotation(), eulerToQuat({180, 0, 0})), 1e-2f);
  EXPECT_LT(angleBetween(right->localRotation(), glm::quat(1, 0, 0, 0)), 1e-2f);

  ASSERT_TRUE(t.call("refill"));
  EXPECT_EQ(t.tiresadded, 0);
  Node* left2 = t.tmpleftwheel.get();
  Node* right2 = t.tmprightwheel.get();
  ASSERT_TRUE(left2 && right2 && left2 != left && right2 != right);
  ASSERT_TRUE(t.call("goupst"));
  line.frames(1);
  expectVec(left2->localPosition(), body.child(2)->localPosition());
  expectVec(right2->localPosition(), body.child(3)->localPosition());
  // Five mounting points plus four tires, nine children in all.
  EXPECT_EQ(body.childCount(), 5u + 4u);
  EXPECT_FALSE(roll(t));

  // On to the engine station.
  enginesroller& e = engines();
  ASSERT_GT(line.until([&] { return c.engineadded; }, 400), 0);
  EXPECT_TRUE(roll(e));
  EXPECT_FALSE(e.addtochassis);
  // The engine on top is the roller's last child. It is looked up before goupt, since the event
  // moves it to the chassis and it could no longer be found here.
  Node* engine = e.node().child(e.node().childCount() - 1);
  ASSERT_TRUE(e.call("goupt"));
  EXPECT_TRUE(line.get<ParticleEffect>("enginesroller/fx").isPlaying());
  line.frames(1);
  EXPECT_EQ(engine->parent(), &body);
  expectVec(engine->localPosition(), body.child(4)->localPosition());
  EXPECT_EQ(e.enginesadded, 0);
  EXPECT_EQ(e.numheight, 0);
  EXPECT_FALSE(roll(e));
  EXPECT_TRUE(c.roll);  // served chassis never stop
}

TEST_F(Conveyor, TheCarBodyIsHandedOverAndTheChassisRetired) {
  stockBodies(1);
  line.frames(1);
  // One frame is enough for the roller to take the body off its stock, so the count is already
  // back to 0 while instock and attachedcar say that it is held.
  carbodyroller& r = bodies();
  ASSERT_TRUE(r.instock);
  EXPECT_EQ(r.carbodyadded, 0);
  EXPECT_TRUE(r.node().getComponent<Animator>()->isTriggerSet("grab"));
  Node* car = r.attachedcar.get();
  ASSERT_NE(car, nullptr);
  // attachcar brings the body to the hook and gives it its links to the line and the sales spots.
  // It comes before puton, because the car rides off on those links.
  ASSERT_TRUE(r.call("attachcar"));
  expectVec(car->position(), line.node("carbodyroller/hook").position());
  auto& whole = *car->getComponent<wholecar>();
  EXPECT_EQ(whole.mainconvey, NodeRef(&line.node("line")));
  EXPECT_EQ(whole.mainconveyc.get(), &conveyor());
  EXPECT_EQ(whole.spots, NodeRef(&line.node("spots")));

  chassis& c = riding(27.0f, 3);
  // This chassis starts just before the last station, so the marks of the tire and engine stations
  // are set by hand.
  c.tone = c.eone = true;
  for (int k = 0; k < 5; ++k)
    make("tire", &c.node());  // what the other stations fitted
  ASSERT_GT(line.until([&] { return c.carbodyadded; }, 120), 0);
  EXPECT_TRUE(r.node().getComponent<Animator>()->isTriggerSet("roll"));

  // The handle and the node count are taken before puton retires the chassis. After the next frame
  // c refers to a destroyed component, and only the handle can still be asked whether the node
  // lives.
  const NodeRef retired = c.node().handle();
  const std::size_t before = line.scene->nodeCount();
  ASSERT_TRUE(r.call("puton"));
  EXPECT_FALSE(retired->activeSelf());
  EXPECT_EQ(whole.i, 4);
  EXPECT_TRUE(whole.rollon);  // the car's own puton() ran: it rides on
  EXPECT_EQ(car->parent(), nullptr);
  expectVec(car->position(), line.node("carbodyroller/hook").position());
  EXPECT_FALSE(r.instock);
  EXPECT_FALSE(r.attached);
  EXPECT_TRUE(line.get<ParticleEffect>("carbodyroller/fx").isPlaying());
  line.frames(1);
  EXPECT_FALSE(retired);  // destroyed at the end of the frame, with all it carried
  // Eleven nodes go: the chassis itself, its five mounting points and the five parts put on it
  // above. The car is not among them, as it has become a root node.
  EXPECT_EQ(line.scene->nodeCount(), before - 11);
}

TEST_F(Conveyor, RetiredChassisAreRecycledSoTheSceneStaysFlat) {
  carbodyroller& r = bodies();
  std::size_t slots = 0;
  for (int round = 0; round < 4; ++round) {
    // Counted before the chassis is made, so an equal count after puton and one frame means that
    // it and its children are all gone. No body is stocked, which keeps a car out of the sum.
    const std::size_t nodes = line.scene->nodeCount();
    chassis& c = riding(27.0f, 3);
    c.tone = c.eone = true;
    // The roller is handed its chassis directly, without the ride into the station.
    r.chassis = c.node().handle();
    ASSERT_TRUE(r.call("puton"));
    line.frames(1);
    EXPECT_EQ(line.scene->nodeCount(), nodes);
    // The slot count is recorded in the second round, after a first round of creating and
    // destroying. Rounds three and four must then reuse the freed slots and add none.
    if (round == 1) slots = line.scene->slotCount();
    if (round > 1) {
      EXPECT_EQ(line.scene->slotCount(), slots);
    }
  }
}

// [SECTION] Shortages

struct Shortage {
  const char* name;
  float x;     // where the chassis that runs dry starts
  int i;       // the path point it heads for
  int passed;  // stations it has passed: 1 tires, 2 also engines
  // The warning this station raises. The test also uses it to tell which part to stock, so one
  // body serves all three stations.
  bool mainconvey::*flag;
  const char* text;
  bool pastMoves;  // a chassis past the station keeps riding
};

// The rows lie 10 units and one path point apart. In the engine row the dry chassis starts at 17
// for point 2, the one behind at 12, and the one past the station at 24 for point 3.
const Shortage kShortages[] = {
    {"tires", 7.0f, 1, 0, &mainconvey::stoptires, "TIRE SHORTAGE!", true},
    {"engine", 17.0f, 2, 1, &mainconvey::stopengine, "ENGINE SHORTAGE!", true},
    {"carbody", 27.0f, 3, 2, &mainconvey::stopcarbody, "CAR BODY SHORTAGE!", false},
};

struct Shortages : Conveyor, ::testing::WithParamInterface<Shortage> {};

TEST_P(Shortages, AStationRunningDryStopsItsChassisUntilSuppliedThenItResumesByItself) {
  const Shortage& s = GetParam();
  // A chassis needs four tires in two pairs. With three in stock the station stops it at once
  // instead of fitting one pair and running out. The other two stations simply start empty.
  if (s.flag == &mainconvey::stoptires) stockTires(3);  // one short

  chassis& dry = riding(s.x, s.i);
  chassis& behind = riding(s.x - 5.0f, s.i);
  chassis& past = riding(s.x + 7.0f, s.i + 1);
  // Each chassis carries the marks of the stations it has passed, and the one ahead has one mark
  // more than the dry one, so the shortage under test is not its own.
  for (chassis* c : {&dry, &behind}) {
    c->tone = s.passed >= 1;
    c->eone = s.passed >= 2;
  }
  past.tone = true;
  past.eone = s.passed >= 1;
  past.cone = s.passed >= 2;
  ASSERT_GT(line.until([&] { return !dry.roll; }, 120), 0);
  EXPECT_TRUE(conveyor().stop);
  EXPECT_TRUE(conveyor().*s.flag);
  line.frames(1);
  EXPECT_TRUE(banner().activeSelf());
  EXPECT_EQ(bannerText(), s.text);
  EXPECT_EQ(bannerPicture(), "banner-shortage");

  // Positions are copied, so the later comparison is with where the chassis stood at this moment.
  const glm::vec3 held = behind.node().position();
  const glm::vec3 was = past.node().position();
  line.frames(20);
  expectVec(behind.node().position(), held);
  // In 20 frames a riding chassis covers about 0.67 units and a held one none, so 0.5 separates
  // the two.
  EXPECT_EQ(glm::length(past.node().position() - was) > 0.5f, s.pastMoves);
  EXPECT_FALSE(dry.roll);

  // Supplied: the chassis goes on by itself, and the banner goes.
  if (s.flag == &mainconvey::stoptires) stockTires(1);
  if (s.flag == &mainconvey::stopengine) stockEngines(1);
  if (s.flag == &mainconvey::stopcarbody) stockBodies(1);
  ASSERT_GT(line.until([&] { return dry.roll; }, 10), 0);
  EXPECT_FALSE(conveyor().*s.flag);
  // The station clears its own flag first. The banner and the overall stop are derived from the
  // flags and follow in the next frame.
  line.frames(1);
  EXPECT_FALSE(banner().activeSelf());
  EXPECT_FALSE(conveyor().stop);
}

INSTANTIATE_TEST_SUITE_P(Stations, Shortages, ::testing::ValuesIn(kShortages),
                         [](const auto& info) { return std::string(info.param.name); });

// Every mark of the stations reached against every flag: a chassis moves when it has reached the
// tires with no engine, car-body or parking flag up, or the engines with no car-body or parking
// flag up, or when no flag but the gear shortage's is up. The car-body mark frees it of nothing.
TEST_F(Conveyor, WhichFlagsHoldARidingChassisFollowsTheStationsItHasReached) {
  bool mainconvey::*const kFlags[] = {nullptr,
                                      &mainconvey::stoptires,
                                      &mainconvey::stopchassis,
                                      &mainconvey::stopengine,
                                      &mainconvey::stopcarbody,
                                      &mainconvey::stopsell};
  for (int marks = 0; marks < 8; ++marks)
    for (bool mainconvey::*flag : kFlags) {
      mainconvey& m = conveyor();
      if (flag) m.*flag = true;
      chassis& c = riding(35.0f, 4);  // past every station's zone, heading +x
      c.tone = (marks & 1) != 0;
      c.eone = (marks & 2) != 0;
      c.cone = (marks & 4) != 0;
      const bool T = m.stoptires, E = m.stopengine, B = m.stopcarbody, S = m.stopsell;
      const bool moves =
          (c.tone && !E && !B && !S) || (c.eone && !B && !S) || (!T && !E && !B && !S);
      SCOPED_TRACE("marks " + std::to_string(marks) + ", flag " +
                   std::to_string(std::find(std::begin(kFlags), std::end(kFlags), flag) -
                                  std::begin(kFlags)));
      line.frames(1);
      EXPECT_EQ(c.node().position().x > 35.0f, moves);
      line.scene->destroy(c.node());
      m.stop = m.stoptires = m.stopchassis = m.stopengine = m.stopcarbody = m.stopsell = false;
      line.frames(1);
    }
}

TEST_F(Conveyor, AnUnloadingAtAStationIsAShortageEvenWithStock) {
  stockTires(8);
  // With eight tires in stock only rollon keeps the station from serving, so the warning can come
  // from nothing else.
  tires().rollon = false;  // a carrier is unloading there
  chassis& c = riding(7.0f, 1);
  ASSERT_GT(line.until([&] { return !c.roll; }, 120), 0);
  EXPECT_TRUE(conveyor().stoptires);
  tires().rollon = true;
  ASSERT_GT(line.until([&] { return c.roll; }, 3), 0);
  // Within the three frames the station may have just accepted the chassis or already taken the
  // first pair, and either one proves that it went to work.
  EXPECT_TRUE(tires().addtochassis || !tires().tmpleftwheel.empty());
}

// [SECTION] The banner

struct Flags {
  std::vector<bool mainconvey::*> set;
  const char* text;  // nullptr: hidden
  const char* picture;
};

// The flags are not exclusive, and the rows fix who wins: gear over tires, engine over tires, car
// body over gear and engine, and selling over tires and car body.
TEST_F(Conveyor, TheBannerShowsTheLastWarningCalled) {
  const Flags cases[] = {
      {{&mainconvey::stoptires}, "TIRE SHORTAGE!", "banner-shortage"},
      {{&mainconvey::stoptires, &mainconvey::stopchassis}, "GEAR SHORTAGE!", "banner-shortage"},
      {{&mainconvey::stopchassis}, "GEAR SHORTAGE!", "banner-shortage"},
      {{&mainconvey::stoptires, &mainconvey::stopengine}, "ENGINE SHORTAGE!", "banner-shortage"},
      {{&mainconvey::stopchassis, &mainconvey::stopengine, &mainconvey::stopcarbody},
       "CAR BODY SHORTAGE!",
       "banner-shortage"},
      {{&mainconvey::stoptires, &mainconvey::stopcarbody, &mainconvey::stopsell},
       "SELL CARS!",
       "banner-sell"},
      {{}, nullptr, nullptr},
  };
  mainconvey& m = conveyor();
  for (const Flags& f : cases) {
    SCOPED_TRACE(f.text ? f.text : "none");
    // All the flags are cleared first, so nothing from the previous row shows through. The overall
    // stop is cleared too, and one frame has to derive it again from the flags.
    m.stop = m.stoptires = m.stopchassis = m.stopengine = m.stopcarbody = m.stopsell = false;
    for (bool mainconvey::*flag : f.set)
      m.*flag = true;
    line.frames(1);
    EXPECT_EQ(banner().activeSelf(), f.text != nullptr);
    EXPECT_EQ(m.stop, f.text != nullptr);
    // With the banner hidden there is no expected text or picture, and the null pointers must not
    // be compared.
    if (!f.text) continue;
    EXPECT_EQ(bannerText(), f.text);
    EXPECT_EQ(bannerPicture(), f.picture);
  }
}

// [SECTION] The ride

TEST_F(Conveyor, AChassisRidesAtTheConveyorSpeedAndTurnsItsSideToTheWay) {
  for (float speed : {2.0f, 4.0f}) {
    SCOPED_TRACE(speed);
    // The first round leaves the record alone and so covers the default speed of 2.
    if (speed != 2.0f) line.setFloat(Key::conveyspeed, speed);
    chassis& c = riding(0.0f, 1);
    c.node().setEulerAngles({0, -90, 0});  // as it lay on the roller
    line.frames(1);
    EXPECT_NEAR(c.node().position().x, speed * kFrame, 1e-4f);
    // A frame closes 5 * kFrame of the remaining angle: of 90 degrees 1/12 goes, which leaves
    // 82.5.
    EXPECT_NEAR(angleBetween(c.node().rotation(), glm::quat(1, 0, 0, 0)), 90.0f * (1 - 5 * kFrame),
                0.05f);
    // With these 59 frames a full second has passed, so the distance equals the speed.
    line.frames(59);
    EXPECT_NEAR(c.node().position().x, speed, 1e-3f);
    expectVec(c.node().right(), {1, 0, 0}, 1e-2f);
    // The first chassis is removed, and a frame is run to complete that, before the next round
    // starts one at the same place.
    line.scene->destroy(c.node());
    line.frames(1);
  }
}

TEST_F(Conveyor, AtTheLastPointAChassisStopsAndSaysSo) {
  chassis& c = riding(50.0f, 6);  // at the corner, heading +z
  line.frames(60);
  expectVec(c.node().right(), {0, 0, 1}, 1e-2f);
  ASSERT_GT(line.until([&] { return !c.roll; }, 300), 0);
  expectVec(c.node().position(), line.node("line/p6").position());
  const auto& log = line.scene->log().lines();
  const std::string said = "chassis " + c.node().path() + ": ase";
  EXPECT_EQ(std::count(log.begin(), log.end(), said), 1);
  line.frames(10);
  EXPECT_EQ(std::count(log.begin(), log.end(), said), 1);
}

// [SECTION] Faults mended

TEST_F(Conveyor, ChassisCarriedOnATruckThroughStationsAreNeitherFittedNorMarked) {
  // All three stations are stocked, so a passing chassis would be fitted if the station took it
  // for one on the line.
  stockTires(4);
  stockEngines(1);
  stockBodies(1);
  line.frames(1);  // the car-body roller holds a body
  for (const char* station : {"tiresroller", "enginesroller", "carbodyroller"}) {
    SCOPED_TRACE(station);
    towcar& truck = line.get<towcar>("truck");
    Node& cargo = make("chassis", &truck.node());
    cargo.setLocalPosition(truck.chassisheight * static_cast<float>(truck.heightc++));
    line.park("truck", station);
    line.frames(10);
    const chassis& c = *cargo.getComponent<chassis>();
    EXPECT_FALSE(c.tone || c.eone || c.cone);
    EXPECT_FALSE(c.engineadded || c.carbodyadded);
    // Still only the five mounting points, so nothing was attached. Cargo from earlier rounds
    // stays on the truck and each new chassis goes one slot higher.
    EXPECT_EQ(cargo.childCount(), 5u);
    line.away("truck");
    line.frames(2);
  }
  EXPECT_FALSE(tires().addtochassis);
  EXPECT_TRUE(tires().tmpleftwheel.empty());
  EXPECT_FALSE(engines().addtochassis);
  EXPECT_FALSE(bodies().addtochassis);
  EXPECT_FALSE(conveyor().stop);
}

TEST_F(Conveyor, ARollerTakesOnlyAPartOfItsKindFromTheTop) {
  // Each roller's counter says one more part than it holds of its kind.
  line.frames(1);
  Node& stray = make("tire", &feeder().node());
  ++feeder().chassisadded;
  ++feeder().numheight;
  make("tire", &bodies().node());
  ++bodies().carbodyadded;
  ++bodies().numheight;
  // These counts have no nodes behind them at all, whereas the feeder and the body roller hold a
  // tire where their own kind is expected.
  tires().tiresadded = 4;
  engines().enginesadded = 1;

  chassis& c = riding(7.0f, 1);
  line.frames(200);  // past the feed delay; the chassis at the tire station
  EXPECT_EQ(stray.parent(), &feeder().node());
  EXPECT_EQ(feeder().numheight, 1);
  EXPECT_FALSE(bodies().instock);
  EXPECT_TRUE(bodies().attachedcar.empty());
  EXPECT_TRUE(tires().tmpleftwheel.empty());  // its own nodes stay where they are
  // A refused take leaves the count alone; only a pair really taken lowers it.
  EXPECT_EQ(tires().tiresadded, 4);

  // The event is called without the chassis having reached the station, so the roller is given its
  // target by hand.
  engines().chassis = c.node().handle();
  ASSERT_TRUE(engines().call("goupt"));
  line.frames(1);
  EXPECT_EQ(c.node().childCount(), 5u);
  EXPECT_EQ(engines().enginesadded, 1);
  // The effect node is also a child of the roller and must not be mistaken for the engine on top
  // of the stack.
  EXPECT_EQ(line.node("enginesroller/fx").parent(), &engines().node());
}

TEST_F(Conveyor, ATruckMovingOnToASecondTireRollerLeavesTheFirstFreeToWork) {
  line.frames(1);  // the truck has started: what it carries from now on is cargo
  towcar& truck = line.get<towcar>("truck");
  for (int k = 0; k < 4; ++k) {
    Node& t = make("tire", &truck.node());
    t.setLocalPosition(truck.chassisheight * static_cast<float>(truck.heightc++));
  }
  truck.tiresadded = 4;
  truck.carryt = true;
  line.park("truck", "tiresroller");
  // Waits for the first tire only, so the truck leaves with the unloading still under way and
  // tires left to bring to the second roller.
  ASSERT_GT(line.until([&] { return tires().tiresadded == 1; }, 30), 0);
  line.park("truck", "tiresroller2");
  tiresroller& second = line.get<tiresroller>("tiresroller2");
  ASSERT_GT(line.until([&] { return !truck.one; }, 60), 0);
  // rollon is false during an unloading. If the first roller stayed that way after the truck had
  // gone, it would count as short of tires whatever its stock.
  EXPECT_TRUE(tires().rollon);
  EXPECT_TRUE(second.rollon);
  // The split depends on timing, but the sum must be four: no tire is lost or counted twice in the
  // move.
  EXPECT_EQ(tires().tiresadded + second.tiresadded, 4);
  EXPECT_GE(second.tiresadded, 1);
}

TEST_F(Conveyor, TheFinishedCarRidesOnFromTheNearestPointThereIs) {
  const struct {
    int io;
    int expected;
  } cases[] = {{4, 4}, {99, 6}, {-3, 0}};
  // io is the path point the car is to head for, and it is limited to the points p0 to p6: 99
  // becomes 6 and -3 becomes 0. Each round stocks a new body because puton gives the previous one
  // away.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.io);
    stockBodies(1);
    line.frames(1);
    carbodyroller& r = bodies();
    r.io = k.io;
    Node* car = r.attachedcar.get();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(r.call("attachcar"));
    ASSERT_TRUE(r.call("puton"));
    EXPECT_EQ(car->getComponent<wholecar>()->i, k.expected);
  }
}

}  // namespace
}  // namespace gy::test
