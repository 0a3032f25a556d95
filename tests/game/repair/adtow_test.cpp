// The hired tow: lifting the finished cars it touches (but not the one the player drives), the
// sale that drives them to the hand-over point one by one and recycles them, the random yaw on
// the stack, the bill stacks and the hiring sign.

#include <algorithm>
#include <set>
#include <vector>

#include "game/repair/tow.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"

namespace gy::test {
namespace {

// [SECTION] Lifting

TEST(HiredTow, LiftsTheParkedCarsItTouchesIntoTheNextSlots) {
  Tow t;
  // Read before the first lift. Car k is expected at this slot plus carbodyheight times (k - 1):
  // car 1 right at the slot, car 3 two heights above it.
  const glm::vec3 slot = t.truck.carbody->localPosition();
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(t.spot(k).spot) << "car " << k << " is parked";
    ASSERT_TRUE(t.car(k).exhasut->isPlaying());
    ASSERT_TRUE(t.car(k).node().getComponent<RigidBody>()->isKinematic)
        << "a parked car is kinematic: only a dynamic truck touches it";
    // The order of the touches is the order of the stack, so car k must become child k - 1 in the
    // checks below.
    t.touch(t.car(k).node());
  }
  EXPECT_EQ(t.truck.heightc, 3);
  EXPECT_EQ(t.truck.carbodyadded, 3);
  EXPECT_FALSE(t.truck.carryc) << "no carry flag for the stacked cars";
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("car " + std::to_string(k));
    wholecar& c = t.car(k);
    EXPECT_FALSE(t.spot(k).spot) << "its spot is free";
    ASSERT_TRUE(t.onStack(c));
    EXPECT_EQ(c.node().siblingIndex(), static_cast<std::size_t>(k - 1));
    expectVec(c.node().localPosition(), slot + t.truck.carbodyheight * static_cast<float>(k - 1));
    EXPECT_TRUE(c.node().getComponent<RigidBody>()->isKinematic);
    EXPECT_FALSE(c.node().getComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(c.exhasut->isPlaying());
  }
  EXPECT_FALSE(t.spot(4).spot);

  // The stack rides with the truck.
  t.truckNode.setPosition(t.home + glm::vec3(5, 0, 0));
  // The truck alone is moved; car 3 has to follow as a child of the stack. The expected position
  // adds the local offsets straight to the truck's, which holds only while the truck is not
  // turned.
  t.yard.steps(1);
  expectVec(t.car(3).node().position(),
            t.truckNode.position() + slot + 2.0f * t.truck.carbodyheight);
}

TEST(HiredTow, TouchingSomethingThatIsNotAFinishedCarDoesNothing) {
  Tow t;
  Node& crate = t.yard.node("crate");
  const glm::vec3 where = crate.position();
  t.touch(crate);
  // No parent means that the crate is still a root of the scene and was not hung on the stack.
  EXPECT_EQ(crate.parent(), nullptr);
  expectVec(crate.position(), where);
  EXPECT_EQ(t.truck.heightc, 0);
  EXPECT_EQ(t.stack.childCount(), 0u);
}

TEST(HiredTow, NeverLiftsTheCarThePlayerDrives) {
  Tow t;
  wholecar& c = t.car(1);
  // Standing 2.25 behind the car's centre brings the player into contact at the next step and so
  // into the car. The two asserts make sure of this, since otherwise the refusal below would prove
  // nothing.
  t.character.setPosition(c.node().position() + glm::vec3(0, 0, -2.25f));
  t.yard.steps(1);
  ASSERT_TRUE(t.hub.cardrive);
  ASSERT_EQ(t.hub.car, NodeRef(&c.node()));

  // The player drives the car into the truck's side.
  t.truckBody.setVelocity(glm::vec3(0.0f));
  // The truck has just been stopped, so the contact comes from the car's move alone.
  c.node().setPosition(t.truckNode.position() - glm::vec3(2.0f, 0, 0));
  t.yard.steps(1);
  EXPECT_FALSE(t.onStack(c)) << "the player could never get out";
  EXPECT_EQ(t.truck.heightc, 0);
  EXPECT_TRUE(c.node().getComponent<CapsuleCollider>()->enabled());

  // Once the player has got out, the car is a car like any other.
  c.getout();
  ASSERT_FALSE(t.hub.cardrive);
  // Two steps far from the truck end the earlier contact, so that the next touch counts as a new
  // one.
  c.node().setPosition({-10, 0, 10});
  t.yard.steps(2);
  t.touch(c.node());
  EXPECT_TRUE(t.onStack(c));
  EXPECT_EQ(t.truck.heightc, 1);
}

// A car that moves by itself would drive off the stack and park, or be sold, from it.
TEST(HiredTow, NeverLiftsACarThatMovesByItself) {
  // A pointer to the flag lets one loop body run for both kinds of moving car; `car.*c.moving`
  // sets the flag that the case names.
  struct Case {
    const char* what;
    bool wholecar::*moving;
  };
  for (const Case& c : {Case{"riding the line", &wholecar::rollon},
                        Case{"on its way with a salesman", &wholecar::gotosalepoint}}) {
    SCOPED_TRACE(c.what);
    Tow t;
    wholecar& car = t.car(2);
    car.*c.moving = true;
    t.touch(car.node());
    EXPECT_FALSE(t.onStack(car));
    EXPECT_EQ(t.truck.heightc, 0);
    car.*c.moving = false;
    t.yard.steps(1);  // the first touch ends
    t.touch(car.node());
    EXPECT_TRUE(t.onStack(car)) << "standing still again, it is lifted";
  }
}

TEST(HiredTow, TheStackedCarsSitCrosswiseAtVariedAngles) {
  Tow t;
  std::vector<float> yaws;
  // A hundred draws make the spread checks dependable: if the yaws are even over 75 to 105, the
  // chance that none falls below 80, a sixth of the range, is (5/6)^100, about one in 80 million.
  // The same goes for the top end above 100.
  for (int k = 0; k < 100; ++k) {
    wholecar& c = t.newCar();
    t.touch(c.node());
    ASSERT_TRUE(t.onStack(c)) << "lift " << k;
    yaws.push_back(Tow::yaw(c.node()));
  }
  const auto [lo, hi] = std::minmax_element(yaws.begin(), yaws.end());
  EXPECT_GE(*lo, 75.0f - 1e-3f);
  EXPECT_LE(*hi, 105.0f + 1e-3f);
  EXPECT_LT(*lo, 80.0f) << "the yaws spread over the range";
  EXPECT_GT(*hi, 100.0f);
}

// [SECTION] The sale

// The stacked cars' visibility, in stacking order: "110" while the third drives off.
std::string shown(const Tow& t) {
  // A hidden car still gives a '0', but a recycled one gives no digit, so an empty string means an
  // empty stack and differs from "000".
  std::string s;
  for (const Node* c : t.stack.children())
    s += c->activeSelf() ? '1' : '0';
  return s;
}

TEST(HiredTow, SellsTheStackedCarsOneByOneAtTheHandOverPoint) {
  Tow t;
  // Held as NodeRefs because the sale destroys the cars: a NodeRef then tests false, where a plain
  // reference would dangle.
  std::vector<NodeRef> cars;
  for (int k = 1; k <= 3; ++k) {
    cars.push_back(NodeRef(&t.car(k).node()));
    t.touch(t.car(k).node());
  }
  const glm::vec3 handover = t.yard.node("handover").position();
  t.tow.sell = true;

  // Each frame in which a car disappears: what the stack shows then, and how low it sits.
  struct Sold {
    std::string shown;
    float y;
  };
  std::vector<Sold> sales;
  std::string before = shown(t);
  // The sale clears `sell` itself when it is done; the cap of 600 frames ends the loop if it never
  // does.
  for (int f = 0; f < 600 && t.tow.sell; ++f) {
    t.yard.frames(1);
    // Only a change of the string counts as a sale: "111" turns into "011", "001" and then "",
    // since the last car is hidden and the stack emptied within one frame.
    if (shown(t) == before) continue;
    before = shown(t);
    sales.push_back({before, t.stack.localPosition().y});
    for (const NodeRef& c : cars)
      if (c && !c->activeSelf() && sales.size() < 3) {
        // Height is left out because the stack sinks with the sales. At the second sale car 1 is
        // checked again, so a hidden car must stay at the hand-over point until it is recycled.
        EXPECT_NEAR(c->position().x, handover.x, 1e-4f);
        EXPECT_NEAR(c->position().z, handover.z, 1e-4f);
      }
  }
  ASSERT_EQ(sales.size(), 3u);
  EXPECT_EQ(sales[0].shown, "011");
  // The stack sinks by 0.85 a sale, so it is at -1.7 after the second, and it is back at 0 once
  // the last car is gone.
  EXPECT_NEAR(sales[0].y, -0.85f, 1e-4f);
  EXPECT_EQ(sales[1].shown, "001");
  EXPECT_NEAR(sales[1].y, -1.7f, 1e-4f);
  EXPECT_EQ(sales[2].shown, "") << "the sold cars are recycled";
  for (const NodeRef& c : cars)
    EXPECT_FALSE(c);
  EXPECT_FALSE(t.tow.sell);
  expectVec(t.stack.localPosition(), {0, 0, 0});
  EXPECT_EQ(t.truck.heightc, 0);
  EXPECT_EQ(t.truck.carbodyadded, 0);
  EXPECT_EQ(t.tow.i, 0);
}

TEST(HiredTow, ASecondSaleStartsAtTheFirstCarStackedAfterThePreviousOne) {
  Tow t;
  t.touch(t.car(1).node());
  t.tow.sell = true;
  ASSERT_TRUE(t.runUntil([&] { return !t.tow.sell; }));

  // Taken before the sale so that the test can still ask about the cars after they are recycled.
  const NodeRef second(&t.car(2).node()), third(&t.car(3).node());
  t.touch(*second.get());
  t.touch(*third.get());
  ASSERT_EQ(shown(t), "11");
  // The slots start from the first again.
  expectVec(second->localPosition(), t.truck.carbody->localPosition());
  t.tow.sell = true;
  // `!second` comes first so that a car already recycled is not dereferenced.
  ASSERT_TRUE(t.runUntil([&] { return !second || !second->activeSelf(); }));
  EXPECT_TRUE(third->activeSelf()) << "the first car stacked after the sale goes first";
  ASSERT_TRUE(t.runUntil([&] { return !t.tow.sell; }));
  EXPECT_FALSE(second || third);
}

struct NothingCase {
  const char* what;
  int stacked;  // cars on the stack
  int i;        // the next one to sell
};

TEST(HiredTow, SellingWithNoUnsoldCarDoesNothing) {
  // In both cases `i` equals the number of cars stacked, so no car is left at or above that index.
  const NothingCase cases[] = {{"an empty stack", 0, 0}, {"every car sold", 2, 2}};
  for (const NothingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Tow t;
    for (int k = 1; k <= c.stacked; ++k)
      t.touch(t.car(k).node());
    t.tow.i = c.i;
    t.tow.sell = true;
    t.yard.frames(1);
    EXPECT_FALSE(t.tow.sell);
    expectVec(t.stack.localPosition(), {0, 0, 0});
    // Nothing is reset or recycled here: with two cars stacked and `i` at 2, the height stays 2
    // and both remain visible.
    EXPECT_EQ(t.truck.heightc, c.stacked);
    EXPECT_EQ(shown(t), std::string(static_cast<std::size_t>(c.stacked), '1'));
  }
}

TEST(HiredTow, SoldCarsAreRecycledSoManySalesLeaveNoNodesBehind) {
  Tow t;
  std::vector<NodeRef> sold;
  std::vector<std::size_t> counts;
  for (int round = 0; round < 4; ++round) {
    for (int k = 0; k < 2; ++k) {
      wholecar& c = t.newCar();
      t.park(c);
      t.touch(c.node());
      sold.push_back(NodeRef(&c.node()));
    }
    t.tow.sell = true;
    ASSERT_TRUE(t.runUntil([&] { return !t.tow.sell; }));
    t.yard.frames(1);
    counts.push_back(t.yard.scene->nodeCount());
  }
  EXPECT_EQ(t.stack.childCount(), 0u);
  for (const NodeRef& c : sold)
    EXPECT_FALSE(c) << "a sold car is gone";
  // The first round's count is the baseline. One node left over per round would give four
  // different counts, and the set would hold four values instead of one.
  EXPECT_EQ(std::set<std::size_t>(counts.begin(), counts.end()).size(), 1u)
      << "the node count stays flat: " << counts.front() << " then " << counts.back();
}

TEST(HiredTow, CarCheckHidesTheStackFromTheTopOneEveryTenthOfASecond) {
  Tow t;
  for (int k = 1; k <= 3; ++k)
    t.touch(t.car(k).node());
  // The top car is hidden as the routine starts, before a frame has run. A tenth of a second is
  // six frames, so the checks fall at frames 5, 7 and 13, a frame to either side of a change,
  // where rounding cannot tip them.
  ASSERT_TRUE(t.tow.startRoutine("carcheck"));
  EXPECT_EQ(shown(t), "110");
  t.yard.frames(5);
  EXPECT_EQ(shown(t), "110");
  t.yard.frames(2);
  EXPECT_EQ(shown(t), "100");
  t.yard.frames(6);
  EXPECT_EQ(shown(t), "000");
}

// [SECTION] The bills and the sign

std::string billsShown(const Node& stack) {
  std::string s;
  for (const Node* b : stack.children())
    s += b->activeSelf() ? '1' : '0';
  return s;
}

TEST(HiredTow, MoneyOnShowsTheBillsButTheLastOnePerFrame) {
  Tow t;
  const Node& bills = t.yard.node("bills");
  ASSERT_EQ(billsShown(bills), "00000");
  t.tow.moneyon = true;
  // The fifth bill never shows; the two repeated rows prove that the count stops at four.
  const char* frames[] = {"10000", "11000", "11100", "11110", "11110", "11110"};
  for (const char* expected : frames) {
    t.yard.frames(1);
    EXPECT_EQ(billsShown(bills), expected);
  }
  EXPECT_FALSE(t.tow.moneyon);
}

TEST(HiredTow, MoneyCarrySwapsTheBillStacks) {
  Tow t;
  Node& bills = t.yard.node("bills");
  Node& bills1 = t.yard.node("bills1");
  ASSERT_TRUE(bills.activeSelf());
  ASSERT_FALSE(bills1.activeSelf());
  t.tow.moneycarry = true;
  t.yard.frames(1);
  EXPECT_FALSE(bills.activeSelf());
  EXPECT_TRUE(bills1.activeSelf());
  EXPECT_FALSE(t.tow.moneycarry);
}

TEST(HiredTow, MoneyOffHidesTheCarriedBillsFromTheLastOnePerFrame) {
  Tow t;
  Node& bills1 = t.yard.node("bills1");
  bills1.setActive(true);
  t.tow.moneyoff = true;
  // Unlike showing, hiding takes in the fifth bill as well: five frames empty the stack, and the
  // sixth proves that nothing more happens.
  const char* frames[] = {"11110", "11100", "11000", "10000", "00000", "00000"};
  for (const char* expected : frames) {
    t.yard.frames(1);
    EXPECT_EQ(billsShown(bills1), expected);
  }
  EXPECT_FALSE(t.tow.moneyoff);
}

TEST(HiredTow, TheSignStaysHiddenEachFrameWhileHired) {
  Tow t;
  Node& sign = t.yard.node("sign");
  t.tow.hire = true;
  t.yard.frames(1);
  EXPECT_FALSE(sign.activeSelf());
  // Shown by hand to prove that the hiding is repeated, not done once at the hiring.
  sign.setActive(true);
  t.yard.frames(1);
  EXPECT_FALSE(sign.activeSelf()) << "hidden again";

  // Cleared before the sign is shown, or the next frame would hide it again.
  t.tow.hire = false;
  sign.setActive(true);
  t.yard.frames(1);
  EXPECT_TRUE(sign.activeSelf());
}

}  // namespace
}  // namespace gy::test
