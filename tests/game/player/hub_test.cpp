// The player hub on its test floor: the counter, collection, the tutorial at the money zones,
// panels, the banner, the paint button and the bill stream.

#include <string>
#include <vector>

#include "game/paint/spraymanager.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/sales/moneyroll.hpp"
#include "platform/fx/fx.hpp"
#include "platform/ui/ui.hpp"
#include "yard.hpp"

namespace gy::test {
namespace {

// The hub scene with shortcuts for walking and for reading the counter. The yard comes first
// because the other members refer into it, and player and character are the component and the node
// of the same object.
struct Hub {
  Yard yard;
  player& hub = yard.get<player>("player");
  Node& character = yard.node("player");
  cameramovement& rig = yard.get<cameramovement>("camera");

  // The callback runs before the scene loads, so components find its values as a saved game when
  // they start.
  explicit Hub(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, "hub.json", setUp) {}

  moneyroll& pile(int i) { return yard.get<moneyroll>(("pile" + std::to_string(i)).c_str()); }
  std::string counter() { return yard.get<Text>("counter").text; }
  void walkTo(const char* node) {
    character.setPosition(yard.node(node).position());
    yard.steps(1);  // the body follows its node at the next step: the zone is entered
  }
  // Leaving takes a physics step as well: moving the node alone would not yet end the overlap with
  // the zone.
  void walkAway() {
    character.setPosition({0, 0, -20});
    yard.steps(1);
  }
};

TEST(HubCounter, RollsByFiftyAFrameAndLandsOnTheExactBalance) {
  // The first frame after a change still shows the old balance. From 250 to 400 the counter then
  // reads 300, 350 and 400, while a gap under 50, such as 1000 to 1020, closes in one frame
  // instead of overshooting.
  const struct {
    int saved, stored;
    std::vector<std::string> shown;  // frame by frame once the store changed
  } cases[] = {
      {1000, 1020, {"1000", "1020", "1020"}},
      {250, 400, {"250", "300", "350", "400", "400"}},
      {400, 250, {"400", "350", "300", "250"}},
      {250, 3330, {"250", "300"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    Hub h([&](prefs::Store& s) { setKey(s, Key::money, c.saved); });
    EXPECT_EQ(h.counter(), std::to_string(c.saved)) << "the saved balance at start";
    setKey(h.yard.store, Key::money, c.stored);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      h.yard.frames(1);
      shown.push_back(h.counter());
    }
    EXPECT_EQ(shown, c.shown);
  }
  Hub fresh;
  EXPECT_EQ(fresh.counter(), "250") << "a fresh game";
}

TEST(HubCollection, EveryPileWithSoldCarsPaysOncePerPileWithTheMaterialBonus) {
  Hub h([](prefs::Store& s) {
    setKey(s, Key::money, 250);
    setKey(s, Key::chassis, 1);
    setKey(s, Key::tires, 2);
    setKey(s, Key::engines, 0);
    setKey(s, Key::carbody, 1);
    setKey(s, Key::formula1, 2);
    setKey(s, Key::heavy, 5);  // the heavy line's level is no part of the bonus
  });
  h.pile(0).soldcars = 3;
  h.walkTo("moneyzone");
  EXPECT_EQ(getKey(h.yard.store, Key::money), 250) << "nothing is paid in the entering step";
  h.yard.steps(1);
  EXPECT_EQ(getKey(h.yard.store, Key::money), 250 + 3080 + 60) << "formula level 2 adds 60";
  EXPECT_EQ(h.pile(0).soldcars, 0);
  EXPECT_TRUE(h.pile(0).counto || h.pile(0).goon) << "the pile empties itself";
  EXPECT_EQ(h.yard.get<ParticleEffect>("burst").playCount(), 1);

  // Two piles at once, in one step, each with the bonus; a zone collects every pile.
  h.pile(1).soldcars = 2;
  h.pile(2).soldcars = 1;
  h.yard.steps(1);
  EXPECT_EQ(getKey(h.yard.store, Key::money), 250 + 3140 + (2000 + 140) + (1000 + 140));
  EXPECT_EQ(h.pile(1).soldcars + h.pile(2).soldcars, 0);
}

// Only 647 is left below the largest int, while five cars bring at least 5000, so the sum has to
// stop at the limit; a wrapped balance would be negative.
TEST(HubCollection, ABalanceAtTheTopOfItsRangeDoesNotWrap) {
  Hub h([](prefs::Store& s) { setKey(s, Key::money, 2147483000); });
  h.pile(0).soldcars = 5;
  h.walkTo("moneyzone");
  h.yard.steps(1);
  EXPECT_EQ(getKey(h.yard.store, Key::money), 2147483647);
}

TEST(HubTutorial, MoneyZonesAdvanceOneStepPerPileByTheBalanceBeforeCollection) {
  // With 2500 and two piles the step goes from 3 to 4 and on to 5, one per pile. With 1999 step 4
  // stays, although the pile's own payment would lift the balance past 2000. A null node name
  // means that nothing is checked for display.
  const struct {
    int tut, money, piles, after;
    const char* shown;  // the node the step shows, if any
  } cases[] = {
      {3, 1500, 1, 4, "materialstep"}, {3, 2500, 2, 5, "expansion1"}, {4, 1999, 1, 4, nullptr},
      {4, 2000, 1, 5, nullptr},        {5, 3000, 1, 6, "paintzone"},  {5, 2999, 3, 5, nullptr},
      {2, 9000, 1, 2, nullptr},        {3, 1500, 0, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tut) + " with " + std::to_string(c.money));
    Hub h([&](prefs::Store& s) {
      setKey(s, Key::tut, c.tut);
      setKey(s, Key::money, c.money);
    });
    for (int i = 0; i < c.piles; ++i)
      h.pile(i).soldcars = 1;
    // Only the entering step runs here. The tutorial advances in it, before the following step
    // pays, which is why the balance before collection decides.
    h.walkTo("moneyzone");
    EXPECT_EQ(getKey(h.yard.store, Key::tut), c.after);
    if (c.shown) {
      EXPECT_TRUE(h.yard.node(c.shown).activeSelf());
    }
  }
}

// The rig's inmotion flag doubles as the joystick lock. Leaving the zone hides the panel without
// clearing the flag, so the test has to walk in again to reach the close button.
TEST(HubPanels, AZoneOpensItsPanelAndOnlyTheCloseButtonFreesTheJoystick) {
  Hub h;
  Node& panel = h.yard.node("managepanel");
  h.walkTo("managezone");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(h.rig.inmotion) << "the joystick is off";
  h.walkAway();
  EXPECT_FALSE(panel.activeSelf()) << "leaving hides the managers panel";
  EXPECT_TRUE(h.rig.inmotion) << "but the joystick stays off";

  h.walkTo("managezone");
  // The close button, tapped where it is on the screen (the panel hangs under the character).
  const glm::vec2 close{540 + 350, 960 + 450};
  // Press and release get a frame each, so that the input is seen going down and then up as a tap.
  h.yard.input().pointerDown(close);
  h.yard.frames(1);
  h.yard.input().pointerUp(close);
  h.yard.frames(1);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(h.rig.inmotion);
}

TEST(HubBanner, TheLastWarningCalledInAFrameWins) {
  Hub h;
  const struct {
    std::vector<void (player::*)()> calls;
    bool shown;
    const char* text;
    const char* picture;
  } cases[] = {
      {{&player::tires}, true, "TIRE SHORTAGE!", "banner-shortage"},
      {{&player::chassiss}, true, "GEAR SHORTAGE!", "banner-shortage"},
      {{&player::engines}, true, "ENGINE SHORTAGE!", "banner-shortage"},
      {{&player::carbodys}, true, "CAR BODY SHORTAGE!", "banner-shortage"},
      {{&player::tires, &player::engines, &player::sellcars}, true, "SELL CARS!", "banner-sell"},
      {{&player::sellcars, &player::carbodys}, true, "CAR BODY SHORTAGE!", "banner-shortage"},
      {{&player::tires, &player::offwarning}, false, nullptr, nullptr},
  };
  // One hub serves all cases and no frame runs between the calls, so each case starts from the
  // banner the previous one left. That also proves a shortage restores its picture after the sell
  // banner, and that the last case hides a banner already showing.
  for (const auto& c : cases) {
    for (auto call : c.calls)
      (h.hub.*call)();
    Node& banner = h.yard.node("warning");
    EXPECT_EQ(banner.activeSelf(), c.shown);
    if (!c.text) continue;
    EXPECT_EQ(h.yard.get<Text>("label").text, c.text);
    EXPECT_EQ(banner.getComponent<Image>()->picture, c.picture);
  }
}

TEST(HubPaint, TheButtonRechargesInAHundredSecondsAndIsRefusedBefore) {
  Hub h;
  Image& timer = h.yard.get<Image>("timer");
  Image& look = h.yard.get<Image>("paintbutton");
  spraymanager& line = h.yard.get<spraymanager>("paintline");
  // Shown by hand so that the final check means something: starting the job has to hide it again.
  h.yard.node("paintpanel").setActive(true);
  h.yard.frames(99 * 60 - 2);  // two frames ran when the yard started
  h.hub.sprayon();
  EXPECT_FALSE(line.busy()) << "not yet recharged";
  EXPECT_EQ(look.picture, "paint-wait");
  // The total is now 6001 frames, one past the 6000 that make 100 s. The fill must read exactly 1,
  // so it may not run over.
  h.yard.frames(60 + 1);
  EXPECT_EQ(timer.fillAmount(), 1.0f);
  EXPECT_EQ(look.picture, "paint-ready");

  const glm::vec2 button{980, 300};
  h.yard.input().pointerDown(button);
  h.yard.frames(1);
  h.yard.input().pointerUp(button);
  h.yard.frames(1);
  EXPECT_TRUE(line.busy()) << "a job started";
  // The recharge restarts with the job and gains about 1/6000 a frame, so the frame or two since
  // the tap stay well under 0.001.
  EXPECT_LT(timer.fillAmount(), 0.001f);
  EXPECT_EQ(look.picture, "paint-wait");
  EXPECT_FALSE(h.yard.node("paintpanel").activeSelf());
}

// A press while a job runs is ignored: the charge stays for the next job.
TEST(HubPaint, TheButtonPressedWhileAJobRunsKeepsItsCharge) {
  Hub h;
  Image& timer = h.yard.get<Image>("timer");
  spraymanager& line = h.yard.get<spraymanager>("paintline");
  h.yard.frames(101 * 60);
  h.hub.sprayon();
  ASSERT_TRUE(line.busy());
  h.yard.frames(101 * 60);  // charged again while the car is still on the line
  // Both conditions are asserted because the last check depends on them: with a partial charge or
  // an idle line, the press would be testing something else.
  ASSERT_EQ(timer.fillAmount(), 1.0f);
  ASSERT_TRUE(line.busy());
  h.hub.sprayon();
  EXPECT_EQ(timer.fillAmount(), 1.0f);
}

TEST(HubBills, BillsLeaveFourTenthsOfASecondApartAndLoopToTheZone) {
  Hub h;
  h.hub.gomonpos = h.yard.node("payzone").handle();
  // The interval is measured from this moment, so the first bill leaves in the next frame and the
  // second once 0.4 s have passed.
  h.hub.time = static_cast<float>(h.yard.scene->clock().time());
  h.hub.gomoney = true;
  auto shown = [&] {
    int n = 0;
    for (int i = 0; i < 5; ++i)
      n += h.yard.node(("bill" + std::to_string(i)).c_str()).activeSelf();
    return n;
  };
  h.yard.frames(1);
  EXPECT_EQ(shown(), 1);
  h.yard.frames(22);  // 23/60 s
  EXPECT_EQ(shown(), 1);
  h.yard.frames(2);  // 25/60 s: past 0.4
  EXPECT_EQ(shown(), 2);
  // 96 more frames bring the total to 121, about 2 s, while the fifth bill is due after four gaps,
  // at 1.6 s.
  h.yard.frames(4 * 24);
  EXPECT_EQ(shown(), 5);
  // The zone is 8 units away at 10 units a second: each bill loops back to its start.
  const float z = h.yard.node("bill0").localPosition().z;
  EXPECT_LT(z, 8.0f);
  // A lap takes 0.8 s, or 48 frames. Sixty frames cover one lap and about 2 units more, so a
  // moving bill cannot be back at the same place.
  h.yard.frames(60);
  EXPECT_NE(h.yard.node("bill0").localPosition().z, z);
}

}  // namespace
}  // namespace gy::test
