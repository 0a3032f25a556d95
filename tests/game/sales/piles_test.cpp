// Money piles growing four bills a sale and emptied at a collection; flying bills that pay 40
// each time they arrive; a row of bills shown and hidden one by one.

#include "game/player/yard.hpp"
#include "game/sales/activatemoney.hpp"
#include "game/sales/money.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/state/level_loader.hpp"

namespace gy::test {
namespace {

struct Piles {
  Yard yard{Screen::kDefaultSize, "../../sales/data/piles.json"};
  // Must stay below yard: members are initialised in declaration order, and this reference is
  // looked up in the loaded scene.
  moneyroll& pile = yard.get<moneyroll>("pile");

  // What a buyer does at a purchase.
  static void sale(moneyroll& p) {
    // A flag, not a tally: sales made before the pile takes it up merge into one group of four
    // bills, while soldcars still counts each of them.
    p.count = true;
    ++p.soldcars;
  }
  // The pile's bills as shown: "11110000".
  std::string bills(const char* name = "pile") {
    std::string s;
    const Node& n = yard.node(name);
    for (std::size_t i = 0; i < n.childCount(); ++i)
      s += n.child(i)->activeSelf() ? '1' : '0';
    return s;
  }
  // Adding 0.5 rounds to the nearest frame at 60 a second; a product such as 0.15 * 60 landing
  // just under 9 would otherwise be cut to 8.
  void seconds(float s) { yard.frames(int(s * 60.0f + 0.5f)); }
  int money() {
    // A fresh loader reads the balance back from the store, so the tests check what was saved.
    LevelLoader state;
    state.Loadmoney(yard.store);
    return state.money;
  }
};

TEST(Piles, ThreeQuickSalesShowFourBillsThenTheOtherTwoAddFourTogether) {
  Piles p;
  Piles::sale(p.pile);
  p.yard.frames(1);
  EXPECT_EQ(p.bills(), "10000000");
  p.seconds(0.1f);
  Piles::sale(p.pile);
  // Both sales land while the first group is still growing, so they leave one pending group: 4 + 4
  // bills for three sales.
  Piles::sale(p.pile);
  p.seconds(0.25f);
  EXPECT_EQ(p.bills(), "11110000") << "the first group, 0.1 s a bill";
  p.seconds(0.6f);
  EXPECT_EQ(p.bills(), "11111111");
  EXPECT_EQ(p.pile.soldcars, 3);
  EXPECT_EQ(p.pile.moneyadded, 8);
  EXPECT_FALSE(p.pile.goon);
}

TEST(Piles, AFullPileStillCountsItsSales) {
  Piles p;
  for (int i = 0; i < 2; ++i) {
    Piles::sale(p.pile);
    p.seconds(0.5f);
  }
  ASSERT_EQ(p.bills(), "11111111");
  Piles::sale(p.pile);
  p.seconds(0.5f);
  EXPECT_EQ(p.bills(), "11111111");
  EXPECT_EQ(p.pile.moneyadded, 8);
  EXPECT_EQ(p.pile.soldcars, 3);
  // The request is used up even with no bill left to show; left set, it would start growth again
  // after a collection.
  EXPECT_FALSE(p.pile.count);
}

TEST(Piles, ACollectionWhileThePileGrowsWaitsThenHidesTheStackFromTheTop) {
  Piles p;
  Piles::sale(p.pile);
  p.seconds(0.15f);
  // Two of the four bills are up at this point, so the request arrives in mid-growth.
  p.pile.counto = true;  // the hub collects
  p.seconds(0.2f);
  EXPECT_EQ(p.bills(), "11110000") << "the growth goes on to its end";
  p.seconds(0.2f);
  EXPECT_EQ(p.bills(), "11000000") << "then the top goes first";
  p.seconds(0.4f);
  EXPECT_EQ(p.bills(), "00000000");
  EXPECT_EQ(p.pile.moneyadded, 0);
  EXPECT_EQ(p.pile.getmoney, 0);
  EXPECT_FALSE(p.pile.goon);
}

TEST(Piles, APileOfSixBillsStopsAtItsLast) {
  Piles p;
  moneyroll& shortPile = p.yard.get<moneyroll>("shortpile");
  for (int i = 0; i < 3; ++i) {
    Piles::sale(shortPile);
    p.seconds(0.5f);
  }
  // Three sales ask for twelve bills: the second group ends after two, at the sixth child, and the
  // third adds none.
  EXPECT_EQ(p.bills("shortpile"), "111111");
  EXPECT_EQ(shortPile.moneyadded, 6);
  EXPECT_EQ(shortPile.soldcars, 3);
  shortPile.counto = true;
  p.seconds(0.8f);
  EXPECT_EQ(p.bills("shortpile"), "000000");
}

TEST(FlyingBills, ABillPaysFortyEachTimeItIsShownAndArrives) {
  Piles p;
  // The bill shown from the start flies 0.8 s later: 10.8 units at 20 a second.
  p.seconds(1.5f);
  EXPECT_EQ(p.money(), 250 + 40);
  EXPECT_FALSE(p.yard.node("shown").activeSelf());

  Node& bill = p.yard.node("flying");
  // The second pass shows that reactivating a bill restarts both its wait and its flight; 0.75 +
  // 0.6 = 1.35 s just covers the 1.34 s.
  for (int time = 1; time <= 2; ++time) {
    bill.setActive(true);
    p.seconds(0.75f);
    expectVec(bill.localPosition(), {0, 2, 0});  // it waits 0.8 s
    p.seconds(0.6f);
    EXPECT_FALSE(bill.activeSelf());
    expectVec(bill.localPosition(), {0, 2, 0});  // back where it started
    EXPECT_EQ(p.money(), 250 + 40 + 40 * time);
  }
}

TEST(FlyingBills, ABalanceAtTheTopOfItsRangeStaysThere) {
  Yard yard{Screen::kDefaultSize, "../../sales/data/piles.json",
            [](prefs::Store& s) { setKey(s, Key::money, 2147483640); }};
  yard.frames(80);
  EXPECT_EQ(getKey(yard.store, Key::money), 2147483647);
}

TEST(BillRows, ShowOneByOneAndHideFromTheLast) {
  Piles p;
  auto& row = p.yard.get<activatemoney>("row");
  row.go = true;
  p.yard.frames(1);
  EXPECT_EQ(p.bills("row"), "100");
  p.seconds(0.25f);
  EXPECT_EQ(p.bills("row"), "111");
  row.go1 = true;
  // The first bill changes in the frame right after the flag is set, for hiding as for showing;
  // the other two follow within 0.25 s.
  p.yard.frames(1);
  EXPECT_EQ(p.bills("row"), "110");
  p.seconds(0.25f);
  EXPECT_EQ(p.bills("row"), "000");
}

}  // namespace
}  // namespace gy::test
