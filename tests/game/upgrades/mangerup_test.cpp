// The manager panel: its four purchases, the hire limits of each expansion tier, its labels and
// the pop of its pop-up node.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/carriers/factoryworker.hpp"
#include "game/upgrades/panels.hpp"
#include "platform/anim/animator.hpp"
#include "platform/nav/nav_agent.hpp"

namespace gy::test {
namespace {

struct Purchase {
  const char* name;
  void (MangerUp::*press)();
  int price;
  Key raised;  // the count the purchase raises by one
};

// The first worker costs the panel's first `workercost` entry.
const Purchase kPurchases[] = {
    {"hireemp", &MangerUp::hireemp, 500, Key::employees},
    {"speed", &MangerUp::speed, 3500, Key::speedup},
    {"capacity", &MangerUp::capacity, 9000, Key::capaup},
    {"hiresale", &MangerUp::hiresale, 10000, Key::salesmen},
};

TEST(MangerUpPurchases, MoneyEqualToThePriceBuysAndLeavesNothing) {
  for (const Purchase& p : kPurchases) {
    SCOPED_TRACE(p.name);
    Panels panels([&](prefs::Store& s) { setKey(s, Key::money, p.price); });
    (panels.manager.*p.press)();
    EXPECT_EQ(panels.key(Key::money), 0);
    EXPECT_EQ(panels.key(p.raised), 1);
    EXPECT_TRUE(panels.manager.up);
    // The counter shows the new balance at once, not after rolling down to it.
    EXPECT_EQ(panels.hub.moneynum, 0);
    EXPECT_EQ(panels.counter(), "0");
  }
}

TEST(MangerUpPurchases, OneBelowThePriceChangesNothing) {
  for (const Purchase& p : kPurchases) {
    SCOPED_TRACE(p.name);
    Panels panels([&](prefs::Store& s) { setKey(s, Key::money, p.price - 1); });
    const Snapshot before = panels.snapshot();
    (panels.manager.*p.press)();
    EXPECT_EQ(panels.snapshot(), before);
    panels.yard.frames(30);
    EXPECT_FALSE(panels.node("pop").activeSelf());
  }
}

TEST(MangerUpPurchases, FourSpeedUpgradesInSinglePrecisionThenFull) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::money, 5 * 3500); });
  EXPECT_EQ(panels.label("speedLevel"), "+1");
  const struct {
    float chassis, tires;
    const char* label;
  } steps[] = {{0.4f, 0.7f, "+2"}, {0.5f, 0.8f, "+3"}, {0.6f, 0.9f, "+4"}, {0.7f, 1.0f, "FULL"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    panels.manager.speed();
    EXPECT_FLOAT_EQ(panels.floatKey(Key::chassisgspeed), step.chassis);
    EXPECT_FLOAT_EQ(panels.floatKey(Key::tiregspeed), step.tires);
    EXPECT_EQ(panels.label("speedLevel"), step.label);
  }
  // Sums of single-precision steps, as the generators have always read them.
  EXPECT_EQ(panels.floatKey(Key::tiregspeed), 1.0000001f);
  EXPECT_EQ(panels.key(Key::money), 3500);

  const Snapshot full = panels.snapshot();
  panels.manager.speed();
  EXPECT_EQ(panels.snapshot(), full);
}

TEST(MangerUpPurchases, SixCapacityUpgradesThenFull) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::money, 7 * 9000); });
  EXPECT_EQ(panels.label("capaLevel"), "+1");
  const char* labels[] = {"+2", "+3", "+4", "+5", "+6", "FULL"};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    panels.manager.capacity();
    EXPECT_EQ(panels.key(Key::chassiscapacity), 1 + k);
    EXPECT_EQ(panels.key(Key::tirescapacity), 4 + 4 * k);
    EXPECT_EQ(panels.label("capaLevel"), labels[k - 1]);
  }
  const Snapshot full = panels.snapshot();
  panels.manager.capacity();
  EXPECT_EQ(panels.snapshot(), full);
}

TEST(MangerUpPurchases, TheLastSpeedUpgradeAtExactlyItsPrice) {
  Panels panels([](prefs::Store& s) {
    setKey(s, Key::money, 3500);
    setKey(s, Key::speedup, 3);
  });
  panels.manager.speed();
  EXPECT_EQ(panels.key(Key::money), 0);
  EXPECT_EQ(panels.label("speedLevel"), "FULL");
}

// Hiring until the panel refuses, with money enough for everything.
TEST(MangerUpHiring, TheExpansionsPaidSetTheLimits) {
  const struct {
    int extendmoney, extendheavy;
    int workers, salesmen;
    const char *workerLabel, *salesmanLabel;
  } tiers[] = {
      {0, 0, 4, 2, "+5", "+3"},          {49999, 49999, 4, 2, "+5", "+3"},
      {50000, 0, 8, 4, "+9", "+5"},      {50000, 50000, 12, 6, "FULL", "FULL"},
      {0, 50000, 12, 6, "FULL", "FULL"},  // the heavy line counts whatever the main one holds
  };
  for (const auto& tier : tiers) {
    SCOPED_TRACE(std::to_string(tier.extendmoney) + " " + std::to_string(tier.extendheavy));
    Panels panels([&](prefs::Store& s) {
      setKey(s, Key::money, 1000000);
      setKey(s, Key::extendmoney, tier.extendmoney);
      setKey(s, Key::extendheavy, tier.extendheavy);
    });
    for (int k = 0; k < 14; ++k)
      panels.manager.hireemp(), panels.manager.hiresale();
    EXPECT_EQ(panels.key(Key::employees), tier.workers);
    EXPECT_EQ(panels.key(Key::salesmen), tier.salesmen);
    EXPECT_EQ(panels.label("emplLevel"), tier.workerLabel);
    EXPECT_EQ(panels.label("salelevel"), tier.salesmanLabel);
    // Exactly the figures hired are on the floor.
    for (int k = 1; k <= 12; ++k)
      EXPECT_EQ(panels.node("worker" + std::to_string(k)).activeSelf(), k <= tier.workers) << k;
    for (int k = 1; k <= 6; ++k)
      EXPECT_EQ(panels.salesmen[k - 1]->node().activeSelf(), k <= tier.salesmen) << k;
  }
}

TEST(MangerUpHiring, EveryFigureRechecksAfterEachHire) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::money, 1000000); });
  panels.manager.hiresale();
  // Figures shown or hidden by hand are put right by the next hire's check: every salesman is
  // asked, the ones hired before and the ones not hired yet.
  panels.salesmen[0]->node().setActive(false);
  panels.salesmen[5]->node().setActive(true);
  panels.manager.hiresale();
  for (salesman* s : panels.salesmen)
    EXPECT_EQ(s->node().activeSelf(), s->whichtoactive <= 2) << s->node().name();
  // What the figure needs for its walk is taken by the check.
  EXPECT_EQ(panels.salesmen[1]->nav.get(), panels.salesmen[1]->node().getComponent<NavMeshAgent>());
  EXPECT_EQ(panels.salesmen[1]->animator.get(),
            panels.salesmen[1]->node().getComponent<Animator>());

  // A worker shown by hand is hidden again by the next hire's check: every worker is asked.
  panels.node("worker4").setActive(true);
  panels.manager.hireemp();
  EXPECT_TRUE(panels.node("worker1").activeSelf());
  EXPECT_FALSE(panels.node("worker4").activeSelf());
}

TEST(MangerUpHiring, WorkerPricesFollowTheCountAndTheLogNamesIt) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::money, 500 + 800 + 1200); });
  EXPECT_EQ(panels.label("emplLevel"), "+1");
  EXPECT_EQ(panels.label("empcost"), "500");
  panels.manager.hireemp();
  panels.manager.hireemp();
  EXPECT_EQ(panels.label("emplLevel"), "+3");
  EXPECT_EQ(panels.label("empcost"), "1200");
  const std::string panel = "MangerUp " + panels.manager.node().path() + ": ";
  EXPECT_EQ(panels.yard.scene->log().lines().back(), panel + "hired-worker count 2");
  panels.manager.hireemp();
  EXPECT_EQ(panels.key(Key::money), 0);
  EXPECT_EQ(panels.yard.scene->log().lines().back(), panel + "hired-worker count 3");
}

TEST(MangerUpHiring, TwelveWorkersShowFullAndTheLastPrice) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::employees, 12); });
  EXPECT_EQ(panels.label("emplLevel"), "FULL");
  EXPECT_EQ(panels.label("empcost"), "0");
}

// A saved count the game cannot reach (an edited or damaged save), or one the prices do not
// cover, must neither index past `workercost` nor hire.
TEST(MangerUpHiring, AWorkerCountOutsideThePricesHiresNobodyAndKeepsThePriceLabel) {
  const struct {
    int employees;
    std::size_t prices;  // entries of workercost kept
    const char* levelLabel;
  } cases[] = {
      {-1, 13, "unchanged"},
      {13, 13, "unchanged"},
      {2000000000, 13, "unchanged"},
      {3, 3, "+4"},  // the label of the count still follows the count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.employees);
    Panels panels([](prefs::Store& s) {
      setKey(s, Key::money, 1000000);
      setKey(s, Key::extendheavy, 50000);
    });
    panels.manager.workercost.resize(c.prices);
    panels.set(Key::employees, c.employees);
    panels.node("empcost").getComponent<Text>()->text = "unchanged";
    panels.node("emplLevel").getComponent<Text>()->text = "unchanged";
    panels.manager.itemcheck();
    EXPECT_EQ(panels.label("empcost"), "unchanged");
    EXPECT_EQ(panels.label("emplLevel"), c.levelLabel);

    const Snapshot before = panels.snapshot();
    panels.manager.hireemp();
    EXPECT_EQ(panels.snapshot(), before);
  }
}

// The step is a length along the scale's diagonal: 4 a second growing, 10 shrinking.
TEST(MangerUpPop, ThePopUpGrowsThenShrinksAndHides) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::money, 3500); });
  Node& pop = panels.node("pop");
  panels.manager.speed();
  const float grow = 4.0f / 60.0f / std::sqrt(3.0f), shrink = 10.0f / 60.0f / std::sqrt(3.0f);
  float last = pop.localScale().x, peak = last;
  bool shrinking = false;
  int frames = 0;
  while (panels.manager.up && frames < 120) {
    panels.yard.frames(1);
    ++frames;
    if (!panels.manager.up) break;
    const float now = pop.localScale().x;
    EXPECT_TRUE(pop.activeSelf());
    EXPECT_EQ(pop.localScale(), glm::vec3(now));
    if (now < last) shrinking = true;
    // Never grows again once it shrinks, and never beyond 1.5.
    if (shrinking)
      EXPECT_LE(last - now, shrink + 1e-5f);
    else
      EXPECT_NEAR(now - last, grow, 1e-5f);
    EXPECT_LE(now, 1.5f);
    peak = std::max(peak, now);
    last = now;
  }
  EXPECT_TRUE(shrinking);
  EXPECT_GT(peak, 1.5f - grow);
  // 0.87 up the diagonal to 1.5 takes 13 frames, the last of which starts down; 2.6 down to 0
  // takes 16 steps.
  EXPECT_EQ(frames, 13 + 15);
  EXPECT_FALSE(pop.activeSelf());
  EXPECT_EQ(pop.localScale(), glm::vec3(1.0f));
  EXPECT_FALSE(panels.manager.down);
}

TEST(MangerUpPop, APurchaseWhileItPopsLetsTheRunningPhaseGoOn) {
  Panels panels([](prefs::Store& s) { setKey(s, Key::money, 2 * 3500); });
  Node& pop = panels.node("pop");
  panels.manager.speed();
  panels.yard.frames(14);  // shrinking by now
  ASSERT_TRUE(panels.manager.down);
  const float before = pop.localScale().x;
  panels.manager.speed();
  panels.yard.frames(1);
  EXPECT_LT(pop.localScale().x, before);
  panels.yard.frames(20);
  EXPECT_FALSE(pop.activeSelf());
}

}  // namespace
}  // namespace gy::test
