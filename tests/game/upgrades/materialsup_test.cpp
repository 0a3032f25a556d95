// The materials panel: buying each material's levels, its rows and the sell price.

#include <string>

#include <gtest/gtest.h>

#include "game/production/generators.hpp"
#include "game/upgrades/panels.hpp"

namespace gy::test {
namespace {

// Checks what the materials panel's buy methods do to the saved money and level, the row's labels
// and icon, and the part its generator makes next. The rows are described once in kRows, so one
// loop body can run for the chassis as well as the formula row, with price() giving the expected
// cost. Saved values are normally set before the scene loads; a value changed through Panels::set
// afterwards makes the store differ from what the panel and generator read at start. That
// difference is how the tests tell a fresh read from a remembered one.
struct Row {
  const char* name;  // the prefix of its labels
  // A pointer to member, so a loop can press whichever row it is on with
  // (panels.materials.*row.press)().
  void (MaterialsUp::*press)();
  Key level;
  const char* station;
  int firstPrice;  // the price of level 0 to 1, rising by 100 a level in the test panel
  // The highest level the row sells; price() also uses it to choose the price step.
  int top;
};

const Row kRows[] = {
    {"chassis", &MaterialsUp::chassisup, Key::chassis, "chassisstation", 100, 6},
    {"tire", &MaterialsUp::tireup, Key::tires, "tirestation", 110, 6},
    {"engine", &MaterialsUp::engineup, Key::engines, "enginestation", 120, 6},
    {"carbody", &MaterialsUp::carbodyup, Key::carbody, "carbodystation", 130, 6},
    {"formula1", &MaterialsUp::formula1up, Key::formula1, "formulastation", 1000, 5},
    {"heavy", &MaterialsUp::heavyup, Key::heavy, "heavystation", 1100, 5},
};

// The cost of going from `level` to the next one. Rows with six levels rise by 100 and the others
// by 1000: tire at 3 costs 110 + 300 = 410, formula1 at 2 costs 1000 + 2000 = 3000.
int price(const Row& row, int level) {
  return row.firstPrice + level * (row.top == 6 ? 100 : 1000);
}

int nextPart(Panels& panels, const Row& row) {
  return panels.node(row.station).getComponent<partgenerator>()->whichtogenerate;
}

std::string levelLabel(const Row& row) {
  return std::string(row.name) + "level";
}
std::string priceLabel(const Row& row) {
  return std::string(row.name) + "money";
}
TEST(MaterialsUpBuying, MoneyEqualToThePriceBuysAndTheGeneratorSwitchesAtOnce) {
  for (const Row& row : kRows) {
    // Both starts leave the row below its top after one purchase, even for the rows that end at 5,
    // so the label is still a number and not "FULL UPGRADE".
    for (int level : {0, 3}) {
      SCOPED_TRACE(std::string(row.name) + " from " + std::to_string(level));
      Panels panels([&](prefs::Store& s) {
        setKey(s, Key::money, price(row, level));
        setKey(s, row.level, level);
      });
      // The generator took the saved level at start, so the change seen after the press comes from
      // the purchase itself.
      ASSERT_EQ(nextPart(panels, row), level);
      (panels.materials.*row.press)();
      EXPECT_EQ(panels.key(Key::money), 0);
      EXPECT_EQ(panels.key(row.level), level + 1);
      EXPECT_EQ(nextPart(panels, row), level + 1);
      EXPECT_EQ(panels.hub.moneynum, 0);
      EXPECT_EQ(panels.counter(), "0");
      // A label reads two above the stored level. Starting at 3, the purchase stores 4 and the
      // label reads "LEVEL 6", which is level + 3.
      EXPECT_EQ(panels.label(levelLabel(row)), "LEVEL " + std::to_string(level + 3));
      EXPECT_EQ(panels.label(priceLabel(row)), std::to_string(price(row, level + 1)));
    }
  }
}

TEST(MaterialsUpBuying, OneBelowThePriceBuysNothingButRefreshesTheRows) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // The panel loads at level 0 but the press must be judged at level 2. For the chassis the
    // money is 299: enough for the 100 of level 0, one short of the 300 of level 2, so a press
    // that used the remembered level would wrongly buy.
    Panels panels([&](prefs::Store& s) { setKey(s, Key::money, price(row, 2) - 1); });
    // The level was raised elsewhere since the panel last showed it.
    panels.set(row.level, 2);
    panels.node(levelLabel(row)).getComponent<Text>()->text = "stale";
    (panels.materials.*row.press)();
    EXPECT_EQ(panels.key(Key::money), price(row, 2) - 1);
    EXPECT_EQ(panels.key(row.level), 2);
    EXPECT_EQ(nextPart(panels, row), 0);  // nobody told the generator
    EXPECT_EQ(panels.label(levelLabel(row)), "LEVEL 4");
    EXPECT_EQ(panels.label(priceLabel(row)), std::to_string(price(row, 2)));
  }
}

TEST(MaterialsUpBuying, EachRowBuysUpToItsTopLevel) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Panels panels([](prefs::Store& s) { setKey(s, Key::money, 1000000); });
    // Eight presses go past either top, by two for the six-level rows and by three for the others.
    // The money is ample, since heavy, the dearest row, costs 15500 in all, so only the top level
    // can stop the buying.
    for (int k = 0; k < 8; ++k)
      (panels.materials.*row.press)();
    EXPECT_EQ(panels.key(row.level), row.top);
    EXPECT_EQ(nextPart(panels, row), row.top);
  }
}

TEST(MaterialsUpRows, TheTopLevelShowsFullUpgrade) {
  // The first four rows read price "0" at the top; the formula and heavy rows show their last
  // price, which is never charged.
  const struct {
    Key level;
    int value;
    const char *levelLabel, *priceLabel, *iconName, *icon;
    void (MaterialsUp::*press)();
  } tops[] = {
      {Key::chassis, 6, "chassislevel", "chassismoney", "ichassisi", "chassis-6",
       &MaterialsUp::chassisup},
      {Key::formula1, 5, "formula1level", "formula1money", "iformula1i", "formula-5",
       &MaterialsUp::formula1up},
      {Key::heavy, 5, "heavylevel", "heavymoney", "iheavyi", "heavy-5", &MaterialsUp::heavyup},
  };
  for (const auto& top : tops) {
    SCOPED_TRACE(top.levelLabel);
    Panels panels([&](prefs::Store& s) {
      setKey(s, Key::money, 1000000);
      setKey(s, top.level, top.value);
    });
    EXPECT_EQ(panels.label(top.levelLabel), "FULL UPGRADE");
    EXPECT_EQ(panels.label(top.priceLabel), top.level == Key::chassis    ? "0"
                                            : top.level == Key::formula1 ? "6000"
                                                                         : "6100");
    EXPECT_EQ(panels.icon(top.iconName), top.icon);
    // The snapshot holds the saved keys, the texts under the player, the panel's pictures and the
    // shown flags, so a side effect of the refused press on these would make the two differ.
    const Snapshot before = panels.snapshot();
    (panels.materials.*top.press)();
    EXPECT_EQ(panels.snapshot(), before);
  }
}

TEST(MaterialsUpRows, AFreshGameShowsLevelTwoAtTheFirstPrices) {
  Panels panels;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(panels.label(levelLabel(row)), "LEVEL 2");
    EXPECT_EQ(panels.label(priceLabel(row)), std::to_string(price(row, 0)));
  }
  EXPECT_EQ(panels.icon("ichassisi"), "chassis-0");
  EXPECT_EQ(panels.icon("iheavyi"), "heavy-0");
  EXPECT_EQ(panels.label("sellprice"), "SELL PRICE: 1000");
}

TEST(MaterialsUpRows, MixedLevelsShowTheirRowsAndSellPrice) {
  Panels panels([](prefs::Store& s) {
    setKey(s, Key::chassis, 2);
    setKey(s, Key::tires, 3);
    setKey(s, Key::engines, 1);
    setKey(s, Key::carbody, 4);
    setKey(s, Key::formula1, 2);
    setKey(s, Key::heavy, 5);
  });
  // 1000 + 20 * 2 + 10 * 3 + 30 * 1 + 40 * 4 + 30 * 2; the heavy level adds nothing.
  EXPECT_EQ(panels.label("sellprice"), "SELL PRICE: 1320");
  EXPECT_EQ(panels.label("tirelevel"), "LEVEL 5");
  EXPECT_EQ(panels.label("tiremoney"), "410");
  EXPECT_EQ(panels.icon("itirei"), "tire-3");
  EXPECT_EQ(panels.label("carbodylevel"), "LEVEL 6");
  EXPECT_EQ(panels.icon("icarbodyi"), "body-4");
  EXPECT_EQ(panels.label("heavylevel"), "FULL UPGRADE");
  EXPECT_EQ(panels.icon("iheavyi"), "heavy-5");

  // The sell price follows a purchase, the formula level included.
  panels.set(Key::money, 3000);
  // The 3000 is exactly the formula price at level 2. Level 3 adds another 30 to the sell price,
  // taking it from 1320 to 1350.
  panels.materials.formula1up();
  EXPECT_EQ(panels.label("sellprice"), "SELL PRICE: 1350");
}

// A saved level the game cannot reach (an edited or damaged save) never indexes a price array
// and buys nothing; its row stays as it was.
TEST(MaterialsUpRows, ALevelOutsideTheRowBuysNothingAndLeavesTheRow) {
  // -1 and 7 lie just outside the range of levels, and the two large values would land far outside
  // an array if used as an index.
  for (int level : {-1, -2000000000, 7, 2000000000}) {
    for (const Row& row : kRows) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(level));
      Panels panels([](prefs::Store& s) { setKey(s, Key::money, 1000000); });
      // Set after loading, so the panel and the generator started from level 0 and only the press
      // meets the bad level. That is why the generator is still expected at 0.
      panels.set(row.level, level);
      // Marker texts: a press that redrew the row, even with the same values as before, would
      // overwrite them.
      panels.node(levelLabel(row)).getComponent<Text>()->text = "kept";
      panels.node(priceLabel(row)).getComponent<Text>()->text = "kept";
      (panels.materials.*row.press)();
      EXPECT_EQ(panels.key(Key::money), 1000000);
      EXPECT_EQ(panels.key(row.level), level);
      EXPECT_EQ(panels.label(levelLabel(row)), "kept");
      EXPECT_EQ(panels.label(priceLabel(row)), "kept");
      EXPECT_EQ(nextPart(panels, row), 0);
    }
  }
}

}  // namespace
}  // namespace gy::test
