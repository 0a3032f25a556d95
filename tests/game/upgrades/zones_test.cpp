// The paid zones on their test floor (data/zones.json): the expansion zones' pay-in, opening and
// set-up by the tutorial, the space unlocks' chains, and one expansion zone per kind in a scene.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/player/player.hpp"
#include "game/player/yard.hpp"
#include "game/upgrades/extention.hpp"
#include "game/upgrades/spaceunlock.hpp"
#include "platform/fx/particles.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/ui/graphic.hpp"

namespace gy::test {
namespace {

// Walks a character into paid zones and checks the balance, the saved progress, the signs and
// which nodes show. Zones loads the floor on a store filled beforehand; walkTo() enters a zone and
// so takes the first payment, payUntilDone() runs frames until the player's pay-in ends, and
// restart() rebuilds the scene on the same store to show what was saved. Expansion zones save the
// amount paid in, while space unlocks save only a count of what is open. The tests on zone kinds
// skip this floor and load small scenes from text instead.
constexpr const char* kFloor = "../../upgrades/data/zones.json";

// The floor with its store and short ways to ask about it. The accessors look a node up by name at
// each call, so they still work after restart() has replaced the scene; a reference kept from
// before would not.
struct Zones {
  Yard yard;

  explicit Zones(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, kFloor, setUp) {}

  Node& node(const char* name) const { return yard.node(name); }
  bool shown(const char* name) const { return node(name).activeSelf(); }
  extention& zone(const char* name) const { return yard.get<extention>(name); }
  spaceunlock& unlock(const char* name) const { return yard.get<spaceunlock>(name); }
  player& hub() const { return yard.get<player>("player"); }
  std::string sign(const char* zone) const {
    return node(zone).find("sign")->getComponent<Text>()->text;
  }
  int burst(const char* name) const { return yard.get<ParticleEffect>(name).playCount(); }
  // As the game reads it: an absent key is its default.
  int key(Key k) const {
    return yard.store.hasKey(keyId(k)) ? getKey(yard.store, k) : savedKey(k).intDefault;
  }
  int money() const { return key(Key::money); }
  void setMoney(int value) { setKey(yard.store, Key::money, value); }

  // Puts the character on the zone and runs one physics step. The entry pays at once, so the
  // balance is already one payment lower on return: 120 becomes 70 at "mainzone".
  void walkTo(const char* zone, const char* who = "player") {
    node(who).setPosition(node(zone).position());
    yard.steps(1);  // the body follows its node at the next step: the zone is entered
  }
  void walkAway(const char* who = "player") {
    node(who).setPosition({0, 0, -20});
    yard.steps(1);
  }
  // Frames until the pay-in routine has ended (the bills stop), at most `most`.
  int payUntilDone(int most = 1000) {
    // Watches the player's hub, so call walkTo() for the player first; for another character it
    // would return at once. The limit keeps a pay-in that does not end from hanging the test, and
    // is far above the 60 payments the dearest zone here needs.
    int f = 0;
    while (hub().gomoney && f < most)
      yard.frames(1), ++f;
    return f;
  }
  // The game starts again on the same store.
  void restart() {
    // The old scene goes before the new one is built, so the two are not alive on the store
    // together.
    yard.scene.reset();
    yard.scene = loadWorld(std::string(GEARYARD_SOURCE_DIR) + "/tests/game/player/data/" + kFloor,
                           yard.store, Screen::kDefaultSize);
    // The previous counter was destroyed with its scene, so the pointer must be replaced before
    // the yard runs again.
    yard.counter = &yard.scene->createNode("stepcounter").addComponent<StepCounter>();
    yard.frames(2);
  }
  // True only if each bill is hidden and back at its starting position `fpos`, and the pay-in flag
  // is off; a bill stopped halfway counts as not at rest.
  bool billsAtRest() const {
    for (NodeRef bill : hub().moneybills)
      if (bill->activeSelf() || bill->localPosition() != hub().fpos) return false;
    return !hub().gomoney;
  }
};

void withMoney(prefs::Store& s, int money) {
  setKey(s, Key::money, money);
}

// [SECTION] Paying into an expansion zone

TEST(ExpansionZonePayIn, TheLastStepTakesMoreThanIsLeftAndTheBalanceEndsAtZero) {
  Zones z([](prefs::Store& s) { withMoney(s, 120); });
  EXPECT_EQ(z.sign("mainzone"), "0/2000") << "the label at set-up";
  z.walkTo("mainzone");
  EXPECT_TRUE(z.hub().gomoney);
  EXPECT_EQ(z.hub().gomonpos.get(), &z.node("mainzone"));
  // The first entry is the balance after the entering payment. A payment is made whole while the
  // balance is above zero, so 20 becomes -30, and the next frame sets it to 0. The zone is
  // credited with three full payments, 150, although only 120 was there.
  std::vector<int> balance{z.money()};
  for (int f = 0; f < 3; ++f)
    z.yard.frames(1), balance.push_back(z.money());
  EXPECT_EQ(balance, (std::vector<int>{70, 20, -30, 0}));
  EXPECT_EQ(z.sign("mainzone"), "150/2000");
  EXPECT_EQ(z.key(Key::extendmoney), 150);
  EXPECT_EQ(z.zone("mainzone").moneynum, 150);
  EXPECT_TRUE(z.billsAtRest());
  EXPECT_TRUE(z.shown("mainzone"));
}

TEST(ExpansionZonePayIn, OneStepAFrameOfFiftyOrTen) {
  const struct {
    const char* zone;
    Key key;
    int step;
  } cases[] = {{"mainzone", Key::extendmoney, 50}, {"vehiclezone", Key::extendveh, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    Zones z([](prefs::Store& s) { withMoney(s, 100000); });
    z.walkTo(c.zone);
    // Read after entering, so the balance covers 30 payments while the saved total covers 31. For
    // the main zone that is 1500 and 1550, still short of its 2000, so the zone does not open
    // midway.
    const int before = z.money();
    z.yard.frames(30);
    EXPECT_EQ(before - z.money(), 30 * c.step);
    EXPECT_EQ(z.key(c.key), 31 * c.step) << "the entering step pays too";
    EXPECT_EQ(z.sign(c.zone),
              std::to_string(31 * c.step) + "/" + std::to_string(z.zone(c.zone).nimtoextend));
  }
}

TEST(ExpansionZonePayIn, ABillArrivingMeanwhileIsPaidInToo) {
  Zones z([](prefs::Store& s) { withMoney(s, 120); });
  z.walkTo("mainzone");
  ASSERT_EQ(z.money(), 70);
  // The balance becomes 110 and runs 60, 10, -40, then 0. Those three payments and the one on
  // entering make 200, so the routine must read the balance anew each frame.
  z.setMoney(z.money() + 40);  // a pile collected while paying
  z.payUntilDone();
  EXPECT_EQ(z.key(Key::extendmoney), 200);
  EXPECT_EQ(z.money(), 0);
}

TEST(ExpansionZonePayIn, LeavingKeepsWhatWasPaidAndComingBackGoesOn) {
  Zones z([](prefs::Store& s) { withMoney(s, 200); });
  z.walkTo("mainzone");
  z.yard.frames(1);
  z.walkAway();
  const int paid = z.key(Key::extendmoney);
  // 100 is paid by now, on entering and in one frame. The bounds allow for further payments while
  // the step that carries the character out is run, but not for the whole 200.
  EXPECT_GE(paid, 100);
  EXPECT_LT(paid, 200);
  EXPECT_TRUE(z.billsAtRest());
  z.yard.frames(10);
  EXPECT_EQ(z.key(Key::extendmoney), paid) << "nothing is paid from outside";
  EXPECT_EQ(z.money(), 200 - paid);

  z.walkTo("mainzone");
  z.payUntilDone();
  EXPECT_EQ(z.key(Key::extendmoney), 200);
  EXPECT_EQ(z.sign("mainzone"), "200/2000");
  EXPECT_EQ(z.money(), 0);
}

TEST(ExpansionZonePayIn, EnteringWithNothingStartsNothing) {
  // With -5 the balance must also stay as it is: the reset to zero belongs to a pay-in that has
  // started, and none starts here.
  for (int money : {0, -5}) {
    SCOPED_TRACE(money);
    Zones z([&](prefs::Store& s) { withMoney(s, money); });
    z.walkTo("mainzone");
    z.yard.frames(5);
    EXPECT_EQ(z.money(), money);
    EXPECT_EQ(z.key(Key::extendmoney), 0);
    EXPECT_FALSE(z.hub().gomoney);
  }
}

// [SECTION] Opening

TEST(ExpansionZoneOpening, PaidInFullItOpensAndOpensAgainAtTheNextStart) {
  // The price need not be a multiple of the payment. At 2025 the zone takes 41 payments of 50, so
  // the sign ends at 2050 and 50 of the 2100 is left; the excess is not given back.
  const struct {
    int price;
    const char* label;
    int left;  // of 2100
  } cases[] = {{2000, "2000/2000", 100}, {2025, "2050/2025", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    Zones z([](prefs::Store& s) { withMoney(s, 2100); });
    z.zone("mainzone").nimtoextend = c.price;
    z.walkTo("mainzone");
    z.payUntilDone();
    EXPECT_EQ(z.sign("mainzone"), c.label);
    EXPECT_EQ(z.money(), c.left);
    EXPECT_FALSE(z.shown("mainzone"));
    EXPECT_TRUE(z.shown("mainarea"));
    EXPECT_FALSE(z.shown("mainwall"));
    EXPECT_EQ(z.burst("mainburst"), 1);
    EXPECT_TRUE(z.billsAtRest());

    if (c.price != 2000) continue;  // the scene's price is 2000
    z.restart();
    EXPECT_FALSE(z.shown("mainzone"));
    EXPECT_TRUE(z.shown("mainarea"));
    EXPECT_FALSE(z.shown("mainwall"));
    // The effect is a new one in the rebuilt scene, so this 1 is a burst played at the restart and
    // not the earlier one carried over.
    EXPECT_EQ(z.burst("mainburst"), 1);
    EXPECT_EQ(z.sign("mainzone"), "2000/2000");
    EXPECT_EQ(z.money(), 100);
  }
}

// The tow-truck zone shows from tutorial step 3.
TEST(ExpansionZoneOpening, APaidTowTruckZoneBringsBackOnlyItsTruckOnceTheTutorialIsThere) {
  // `zone` is the offer itself, `truck` the vehicle, and `bay` and `wall` what a full opening
  // shows and removes. The price is 100, so 90 is unpaid and 150 counts as paid.
  const struct {
    int tut, paid;
    bool zone, truck, bay, wall;
    int bursts;
  } cases[] = {
      {0, 100, false, true, true, false, 1},  // before its step: opens in full
      {3, 100, false, true, false, true, 0},  // at its step: the truck only
      {8, 150, false, true, false, true, 0},  // past it
      {3, 90, true, false, false, true, 0},   // not paid yet: on offer
      {2, 90, false, false, false, true, 0},  // not paid, before its step: hidden
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("tut " + std::to_string(c.tut) + " paid " + std::to_string(c.paid));
    Zones z([&](prefs::Store& s) {
      setKey(s, Key::tut, c.tut);
      setKey(s, Key::towmoney, c.paid);
    });
    EXPECT_EQ(z.shown("towzone"), c.zone);
    EXPECT_EQ(z.shown("truck"), c.truck);
    EXPECT_EQ(z.shown("truckbay"), c.bay);
    EXPECT_EQ(z.shown("truckwall"), c.wall);
    EXPECT_EQ(z.burst("truckburst"), c.bursts);
    // The sign is written at set-up even where the zone is hidden, so it is right when the zone is
    // shown later.
    EXPECT_EQ(z.sign("towzone"), std::to_string(c.paid) + "/100");
  }
}

// The heavy-line zone shows from tutorial step 5; opened, it hires the line's two workers (and
// never takes one away from a save that holds more).
TEST(ExpansionZoneOpening, AZoneBeyondTheTutorialIsHiddenYetOpensWhenPaid) {
  const struct {
    int tut, paid;
    bool zone, line;
    int hiredBefore, hiredAfter;
  } cases[] = {{0, 0, false, false, 0, 0},
               {0, 3000, false, true, 0, 2},
               {0, 3000, false, true, 3, 3},
               {5, 0, true, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("tut " + std::to_string(c.tut) + " paid " + std::to_string(c.paid));
    Zones z([&](prefs::Store& s) {
      setKey(s, Key::tut, c.tut);
      setKey(s, Key::extendheavy, c.paid);
      setKey(s, Key::hemployees, c.hiredBefore);
    });
    EXPECT_EQ(z.shown("heavyzone"), c.zone);
    EXPECT_EQ(z.shown("heavyline"), c.line);
    EXPECT_EQ(z.sign("heavyzone"), std::to_string(c.paid) + "/3000");
    EXPECT_EQ(z.key(Key::hemployees), c.hiredAfter);
  }

  // Shown later by the tutorial, it takes the payment and opens.
  Zones z([](prefs::Store& s) { withMoney(s, 3000); });
  z.node("heavyzone").setActive(true);
  z.walkTo("heavyzone");
  z.payUntilDone();
  EXPECT_EQ(z.key(Key::extendheavy), 3000);
  EXPECT_TRUE(z.shown("heavyline"));
  EXPECT_FALSE(z.shown("heavyzone"));
  EXPECT_EQ(z.key(Key::hemployees), 2);
}

// [SECTION] What the character and the balance are left with

TEST(ExpansionZoneLeaving, LeavingRightAfterAStepBelowZeroSetsTheBalanceToZero) {
  const struct {
    const char* zone;
    int money;
  } cases[] = {{"mainzone", 120}, {"parking2", 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    Zones z([&](prefs::Store& s) { withMoney(s, c.money); });
    z.walkTo(c.zone);
    // Runs to the frame where the balance is below zero and not yet reset: 70, 20, -30 for the
    // main zone and 5, -5 for the parking space, which takes 10 at a time.
    for (int f = 0; f < 10 && z.money() >= 0; ++f)
      z.yard.frames(1);
    ASSERT_LT(z.money(), 0);
    z.node("player").setPosition({0, 0, -20});
    // A rendered frame need not contain a physics step, and without one the character would not
    // have left. The count proves that it did, so the zero below can be put down to leaving.
    const int steps = z.yard.counter->steps;
    z.yard.frames(1);
    // The character left in this frame's physics step, before the routine's next pass.
    ASSERT_GT(z.yard.counter->steps, steps);
    EXPECT_EQ(z.money(), 0);
    EXPECT_TRUE(z.billsAtRest());
  }
}

// A zone paid in full and shown again (as the tutorial shows its zones) ends its pay-in before
// the first wait: the bills it started must stop all the same.
TEST(ExpansionZoneLeaving, APayInEndingAtOnceStopsTheBillsOfWhoeverEntered) {
  // The saved 2000 is the full price, so the zone hides at set-up. Entering it again must take
  // nothing, which is why the 500 is still there at the end.
  Zones z([](prefs::Store& s) {
    withMoney(s, 500);
    setKey(s, Key::extendmoney, 2000);
  });
  ASSERT_FALSE(z.shown("mainzone"));
  z.node("mainzone").setActive(true);
  z.walkTo("mainzone");
  EXPECT_EQ(z.zone("mainzone").player.get(), &z.node("player"));
  EXPECT_FALSE(z.shown("mainzone"));
  z.yard.frames(30);
  EXPECT_TRUE(z.billsAtRest());
  EXPECT_EQ(z.money(), 500);
}

TEST(ExpansionZoneLeaving, ACharacterWithoutTheHubPaysWithoutBills) {
  Zones z([](prefs::Store& s) { withMoney(s, 200); });
  z.walkTo("mainzone", "stranger");
  EXPECT_EQ(z.zone("mainzone").player.get(), &z.node("stranger"));
  // A fixed number of frames is used because payUntilDone() watches the player's hub, which is
  // idle here. Four payments of 50 use up the 200, well within ten frames.
  z.yard.frames(10);
  EXPECT_EQ(z.key(Key::extendmoney), 200);
  EXPECT_EQ(z.money(), 0);
  EXPECT_TRUE(z.billsAtRest()) << "the player's hub is not the one paying";
  z.walkAway("stranger");
  // The first pay-in emptied the balance. This is exactly the price of the parking space, ten
  // payments of 10.
  z.setMoney(100);
  z.walkTo("parking2", "stranger");
  z.yard.frames(15);
  EXPECT_EQ(z.key(Key::parkingspace), 2);
}

// [SECTION] One expansion zone per kind

TEST(ExpansionZoneKinds, ASceneWithTwoZonesOfOneKindIsRefusedNamingBoth) {
  // A zone's kind comes from its flags, and no flag means the main kind. The first case shows that
  // being inactive, nested or differently priced does not exempt a zone, and that the message
  // gives its path, "b/c".
  const struct {
    const char* what;
    const char* zones;  // the expansion zones of the scene
    const char* first;
    const char* second;
  } cases[] = {
      {"two main zones", R"({"name": "a", "components": [{"type": "extention"}]},
        {"name": "b", "active": false, "children": [
          {"name": "c", "components": [{"type": "extention", "nimtoextend": 9}]}]})",
       "\"a\"", "\"b/c\""},
      {"two tow trucks", R"({"name": "t", "components": [{"type": "extention", "towcar": true}]},
        {"name": "u", "components": [{"type": "extention", "towcar": true}]})",
       "\"t\"", "\"u\""},
      {"the heavy flag counts before the vehicle",
       R"({"name": "h", "components": [{"type": "extention", "heavyextend": true}]},
        {"name": "v", "components": [{"type": "extention", "vehicle": true, "heavyextend": true}]})",
       "\"h\"", "\"v\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prefs::MemoryStore store{keyTable()};
    const std::string text = std::string(R"({"nodes": [)") + c.zones + "]}";
    try {
      loadWorldText(text, "twozones.json", store, Screen::kDefaultSize);
      // Reached only if the load did not throw; without it a scene wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith("twozones.json: "));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.first));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.second));
    }
  }

  // One of each kind loads.
  prefs::MemoryStore store{keyTable()};
  // Zone "c" carries both the vehicle and manager flags beside the manager zone "d". This loads
  // only because vehicle counts before manager; the other way round the two would clash.
  EXPECT_NO_THROW(loadWorldText(R"({"nodes": [
      {"name": "a", "components": [{"type": "extention"}]},
      {"name": "b", "components": [{"type": "extention", "paint": true}]},
      {"name": "c", "components": [{"type": "extention", "vehicle": true, "manager": true}]},
      {"name": "d", "components": [{"type": "extention", "manager": true}]}]})",
                                "onekind.json", store, Screen::kDefaultSize));
}

TEST(ExpansionZoneKinds, EachKindPaysIntoItsOwnKeyAtItsOwnStep) {
  const struct {
    const char* flag;
    Key key;
    int step;
  } cases[] = {
      {nullptr, Key::extendmoney, 50}, {"heavyextend", Key::extendheavy, 50},
      {"vehicle", Key::extendveh, 10}, {"manager", Key::extendmanager, 50},
      {"paint", Key::extendpaint, 50}, {"repair", Key::extendrepair, 50},
      {"towcar", Key::towmoney, 10},   {"towcar1", Key::towmoney1, 10},
      {"towcar2", Key::towmoney2, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag ? c.flag : "main");
    prefs::MemoryStore store{keyTable()};
    setKey(store, Key::money, 1000);
    // Builds the extra JSON field for the flag, or nothing for the main kind, whose flag is null.
    const std::string flag = c.flag ? std::string(", \"") + c.flag + "\": true" : "";
    auto scene = loadWorldText(
        R"({"nodes": [{"name": "zone", "components": [{"type": "extention", "nimtoextend": 500)" +
            flag + "}]}]}",
        "kind.json", store, Screen::kDefaultSize);
    scene->runFrame(1.0f / 60.0f);
    auto* zone = scene->findByName("zone")->getComponent<extention>();
    // Starts the pay-in directly, with no character in the scene. The call makes the first payment
    // and the next frame the second, hence twice the step; the price of 500 keeps the zone from
    // opening.
    zone->costart();
    scene->runFrame(1.0f / 60.0f);
    EXPECT_EQ(getKey(store, c.key), 2 * c.step);
    EXPECT_EQ(getKey(store, Key::money), 1000 - 2 * c.step);
  }
}

// [SECTION] Space unlocks

TEST(SpaceUnlockSetUp, AFreshGameOpensWhatTheDefaultCountsCoverAndOffersTheNextOfEachKind) {
  Zones z;
  // The count divides a kind in three: what it covers is open, the next is offered, the rest is
  // hidden. With one parking space open, parking2 is on offer and parking3 is not.
  const struct {
    const char *zone, *space;
    bool offered, open;
  } cases[] = {
      {"parking1", "space1", false, true},  {"parking2", "space2", true, false},
      {"parking3", "space3", false, false}, {"tool1", "toolrack1", false, true},
      {"tool2", "toolrack2", true, false},  {"bay0", "repairbay0", false, true},
      {"bay1", "repairbay1", true, false},  {"bay2", "repairbay2", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(z.shown(c.zone), c.offered);
    EXPECT_EQ(z.shown(c.space), c.open);
  }
  EXPECT_TRUE(z.shown("cone2"));
  EXPECT_EQ(z.sign("parking2"), "SPACE") << "the scene's text until the first payment";
}

TEST(SpaceUnlockPayIn, PaidInFullItRaisesItsCountAndOffersTheNext) {
  // `after` is the saved count once the space is bought. Bays are numbered from 0, so buying bay1
  // gives 1 where buying parking2 gives 2. A null `next` marks a kind with nothing further to
  // offer on this floor.
  const struct {
    const char *zone, *space, *next;
    Key count;
    int after;
  } cases[] = {
      {"parking2", "space2", "parking3", Key::parkingspace, 2},
      {"tool2", "toolrack2", nullptr, Key::activetool, 2},
      {"bay1", "repairbay1", "bay2", Key::repairspace, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    Zones z([](prefs::Store& s) { withMoney(s, 500); });
    z.walkTo(c.zone);
    EXPECT_EQ(z.money(), 490);
    z.payUntilDone();
    EXPECT_EQ(z.money(), 400);
    EXPECT_EQ(z.sign(c.zone), "100/100");
    EXPECT_EQ(z.key(c.count), c.after);
    EXPECT_FALSE(z.shown(c.zone));
    EXPECT_TRUE(z.shown(c.space));
    if (c.next) {
      EXPECT_TRUE(z.shown(c.next));
    }
    EXPECT_TRUE(z.billsAtRest());

    // The same picture must come back from the saved count alone, the next offer included.
    z.restart();
    EXPECT_FALSE(z.shown(c.zone));
    EXPECT_TRUE(z.shown(c.space));
    if (c.next) {
      EXPECT_TRUE(z.shown(c.next));
    }
  }
  Zones z([](prefs::Store& s) { withMoney(s, 500); });
  z.walkTo("parking2");
  z.payUntilDone();
  EXPECT_FALSE(z.shown("cone2"));
}

TEST(SpaceUnlockPayIn, AHalfPaymentGoesOnAfterLeavingAndIsForgottenAtRestart) {
  Zones z([](prefs::Store& s) { withMoney(s, 50); });
  z.walkTo("parking2");
  z.payUntilDone();
  // The amount paid in lives in the zone, so it survives walking away. On return only the missing
  // 50 is taken, and 300 becomes 250.
  EXPECT_EQ(z.unlock("parking2").moneynum, 50);
  EXPECT_EQ(z.sign("parking2"), "50/100");
  EXPECT_EQ(z.key(Key::parkingspace), 1) << "running out opens nothing";
  EXPECT_TRUE(z.shown("parking2"));
  z.walkAway();

  z.setMoney(300);
  z.walkTo("parking2");
  z.payUntilDone();
  EXPECT_EQ(z.money(), 250);
  EXPECT_EQ(z.key(Key::parkingspace), 2);

  Zones again([](prefs::Store& s) { withMoney(s, 50); });
  again.walkTo("parking2");
  again.payUntilDone();
  again.walkAway();
  again.restart();
  EXPECT_EQ(again.unlock("parking2").moneynum, 0);
  EXPECT_EQ(again.sign("parking2"), "SPACE");
  // After the restart the full 100 is due again. Had the earlier 50 been remembered, half of this
  // money would be left over.
  again.setMoney(100);
  again.walkTo("parking2");
  again.payUntilDone();
  EXPECT_EQ(again.money(), 0);
  EXPECT_EQ(again.key(Key::parkingspace), 2);
}

// The count says how many of a kind are bought, so they must be bought in the order of `open`.
TEST(SpaceUnlockChain, OnlyTheNextOfAKindIsOfferedAndEachOpeningShowsTheOneAfter) {
  Zones z([](prefs::Store& s) { withMoney(s, 1000); });
  z.walkTo("parking3");
  z.yard.frames(10);
  EXPECT_EQ(z.money(), 1000) << "a hidden unlock takes nothing";
  EXPECT_FALSE(z.shown("parking3"));
  z.walkAway();

  for (const char* zone : {"parking2", "parking3"}) {
    SCOPED_TRACE(zone);
    // parking3 was hidden above, so on the second pass this holds only if buying parking2 has put
    // it on offer.
    ASSERT_TRUE(z.shown(zone));
    z.walkTo(zone);
    z.payUntilDone();
    z.walkAway();
  }
  EXPECT_EQ(z.key(Key::parkingspace), 3);
  EXPECT_EQ(z.key(Key::activetool), 1) << "other kinds keep their counts";
  z.restart();
  for (const char* space : {"space1", "space2", "space3"})
    EXPECT_TRUE(z.shown(space)) << space;
  for (const char* zone : {"parking1", "parking2", "parking3"})
    EXPECT_FALSE(z.shown(zone)) << zone;
}

}  // namespace
}  // namespace gy::test
