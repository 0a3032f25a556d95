// The sell point's queue on the test lot: the front customer walks to the car and buys it, the
// queue steps forward, the buyer comes back behind the last one, and a car waits for a buyer.

#include "game/sales/customer.hpp"
#include "game/sales/lot.hpp"
#include "game/sales/moneyroll.hpp"
#include "platform/fx/fx.hpp"

namespace gy::test {
namespace {

struct Queue : Lot {
  Node& queue = yard.node("customers");
  moneyroll& pile = yard.get<moneyroll>("pile");

  customer& buyer(const char* name) { return yard.get<customer>(name); }
  // Parks a car, drives it into the sell point and lets the hand-over happen.
  void sellCar(wholecar& c) {
    parkNow(c);
    board(c.node());
    toSellPoint(c.node());
    yard.steps(2);
  }
  // Frames until the sell point is free again (the buyer is in the car), at most `seconds`.
  int untilBought(float seconds = 10.0f) {
    int f = 0;
    while (sell.selling && f < int(seconds * 60.0f))
      yard.frames(1), ++f;
    return f;
  }
};

TEST(Customers, TheFrontCustomerBuysTheCarAndTheQueueStepsForward) {
  Queue q;
  Node& front = q.yard.node("customer0");
  q.sellCar(q.car);
  ASSERT_TRUE(q.sell.selling);
  EXPECT_EQ(front.parent(), nullptr) << "the buyer leaves the queue";
  EXPECT_EQ(q.queue.childCount(), 2u);
  EXPECT_TRUE(q.buyer("customer1").moveforward);

  const int frames = q.untilBought();
  EXPECT_FALSE(q.sell.selling);
  EXPECT_EQ(front.position(), q.yard.node("meet").position());
  // 3 units per second over the 7 units to the meeting point, give or take a frame.
  EXPECT_NEAR(frames / 60.0f, 7.0f / 3.0f, 0.05f);
  EXPECT_TRUE(q.car.sold);
  EXPECT_EQ(q.pile.soldcars, 1) << "one purchase, one sold car";
  EXPECT_FALSE(front.getComponentInChildren<SkinnedRenderer>(true)->enabled()) << "in the car";
  expectVec(q.yard.node("customer1").localPosition(), {0, 0, 0});
  expectVec(q.yard.node("customer2").localPosition(), {0, 0, -1.5f});
  EXPECT_FALSE(q.buyer("customer1").moveforward);
}

TEST(Customers, TheBuyerIsBackFiveSecondsLaterBehindWhoeverIsLastThen) {
  Queue q;
  Node& front = q.yard.node("customer0");
  q.sellCar(q.car);
  q.untilBought();
  q.yard.frames(5 * 60 - 2);
  EXPECT_EQ(front.parent(), nullptr) << "still in the car";
  q.yard.frames(4);
  ASSERT_EQ(front.parent(), &q.queue);
  EXPECT_EQ(q.queue.child(2), &front) << "last in the queue";
  expectVec(front.position(), q.yard.node("customer2").position() + glm::vec3(0, 0, -1.5f));
  EXPECT_TRUE(front.getComponentInChildren<SkinnedRenderer>(true)->enabled());
}

TEST(Customers, ASecondCarWaitsForTheBuyerAndAnEmptyQueueHoldsTheCarUntilOneIsBack) {
  Queue q;
  // A queue of one: the others have gone home.
  for (const char* name : {"customer1", "customer2"})
    q.yard.node(name).setParent(nullptr, true);
  wholecar& second = q.secondCar();
  q.sellCar(q.car);
  ASSERT_TRUE(q.sell.selling);

  // The second car arrives while the buyer walks; its driver waits at the wheel.
  q.sellCar(second);
  EXPECT_FALSE(second.onesell);
  q.untilBought();
  // Nobody is left in the queue: the second car keeps waiting, and the point is not blocked.
  q.yard.steps(20);
  EXPECT_FALSE(second.onesell);
  EXPECT_FALSE(q.sell.selling);
  EXPECT_EQ(q.pile.soldcars, 1);

  // The buyer is back, at the front of the empty queue, and goes to the second car.
  Node& buyer = q.yard.node("customer0");
  q.yard.frames(5 * 60 + 2);
  EXPECT_TRUE(second.onesell);
  EXPECT_EQ(buyer.parent(), nullptr) << "sent again";
  q.untilBought();
  EXPECT_TRUE(second.sold);
  EXPECT_EQ(q.pile.soldcars, 2);
}

TEST(Customers, AReturningBuyerWithNobodyLeftTakesTheFrontPlace) {
  Queue q;
  customer& c = q.buyer("customer0");
  Node& n = c.node();
  n.setParent(nullptr, true);
  for (const char* name : {"customer1", "customer2"})
    q.yard.node(name).setParent(nullptr, true);
  n.setPosition({5, 0, 5});
  c.getbackt();
  EXPECT_EQ(n.parent(), &q.queue);
  expectVec(n.localPosition(), {0, 0, 0});
}

TEST(Customers, AnAngryCustomerStopsFrowningWhenSentAndDoesNotStartAgain) {
  Queue q;
  customer& c = q.buyer("customer0");
  ParticleEffect& frown = c.node().addComponent<ParticleEffect>();
  c.angry = true;
  c.start();  // as if it had been angry from the start
  q.yard.frames(1);
  const int before = frown.playCount();
  EXPECT_GE(before, 1);
  q.sellCar(q.car);
  q.untilBought();
  q.yard.frames(12 * 60);  // back in the queue for a while
  EXPECT_EQ(frown.playCount(), before);
}

}  // namespace
}  // namespace gy::test
