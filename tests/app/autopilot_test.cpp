#include "app/autopilot/autopilot.hpp"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/selector.hpp"
#include "app/world.hpp"
#include "game/repair/wreckedcar.hpp"
#include "game/state/keys.hpp"
#include "platform/core/node.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kTenMinutes = 10 * 60 * 60;
constexpr int kDefaultMoney = 250;
constexpr int kPerCar = 1000;  // what one sold car pays into the balance at the default levels

struct Game {
  // `tut`: the tutorial step reached (from step 4 the main expansion is on offer); `saved`: other
  // keys as a save holds them.
  explicit Game(std::optional<int> money = std::nullopt, std::optional<int> tut = std::nullopt,
                std::initializer_list<std::pair<Key, int>> saved = {}) {
    if (money) store.setInt(keyId(Key::money), *money);
    if (tut) store.setInt(keyId(Key::tut), *tut);
    for (auto [key, value] : saved)
      store.setInt(keyId(key), value);
    scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  }
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene;
  int money() const { return store.readInt(keyId(Key::money)).value_or(kDefaultMoney); }
};

int stored(const Game& game, Key key) {
  return game.store.readInt(keyId(key)).value_or(0);
}

// How a run went: the saved balance, when the first car's money came in, where things stand.
struct Playthrough {
  int money = kDefaultMoney;
  std::optional<long> firstSale;
  std::optional<long> secondSale;
  long frames = 0;
  std::vector<float> poses;
};

// Plays until `frames` have run or, with `untilTwoSales`, until two cars have been paid in.
Playthrough play(std::uint64_t seed, long frames, bool untilTwoSales,
                 Policy policy = Policy::Cheapest) {
  Game game;
  Autopilot bot(seed, policy);
  Playthrough run;
  for (; run.frames < frames; ++run.frames) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    run.money = game.money();
    if (!run.firstSale && run.money > kDefaultMoney) run.firstSale = run.frames;
    if (!run.secondSale && run.money >= kDefaultMoney + 2 * kPerCar) run.secondSale = run.frames;
    if (untilTwoSales && run.secondSale) break;
  }
  for (const char* name : {"player", "towtruck"}) {
    const glm::vec3 p = game.scene->findByName(name)->position();
    run.poses.insert(run.poses.end(), {p.x, p.z});
  }
  return run;
}

TEST(Autopilot, SellsAndCollectsTwoCarsWithinTenMinutes) {
  const Playthrough run = play(1, kTenMinutes, true);
  ASSERT_TRUE(run.secondSale) << "money after ten minutes: " << run.money;
  EXPECT_GE(run.money, kDefaultMoney + 2 * kPerCar);
  EXPECT_LT(*run.firstSale, *run.secondSale);
}

TEST(Autopilot, TheSameSeedPlaysTheSameGame) {
  constexpr long kThreeMinutes = 3 * 60 * 60;
  for (Policy policy : {Policy::Cheapest, Policy::Income}) {
    const Playthrough a = play(7, kThreeMinutes, false, policy);
    const Playthrough b = play(7, kThreeMinutes, false, policy);
    ASSERT_TRUE(a.firstSale) << policyName(policy);
    EXPECT_EQ(a.firstSale, b.firstSale) << policyName(policy);
    EXPECT_EQ(a.money, b.money) << policyName(policy);
    EXPECT_EQ(a.poses, b.poses) << policyName(policy);
  }
}

// With the price of a salesman and more, the income policy hires one within two minutes, where
// the cheapest spends it all on the levels and hires that cost less.
TEST(Autopilot, TheIncomePolicyHiresASalesmanWhereTheCheapestBuysLevels) {
  struct Case {
    Policy policy;
    bool salesman;
  };
  std::map<Policy, int> levels;
  for (const Case c : {Case{Policy::Income, true}, Case{Policy::Cheapest, false}}) {
    Game game(20000);
    Autopilot bot(3, c.policy);
    for (long frame = 0; frame < 2 * 60 * 60; ++frame) {
      bot.beforeFrame(*game.scene);
      game.scene->runFrame(kFrame);
    }
    for (Key k : {Key::chassis, Key::tires, Key::engines, Key::carbody})
      levels[c.policy] += stored(game, k);
    EXPECT_EQ(stored(game, Key::salesmen) > 0, c.salesman) << policyName(c.policy);
  }
  EXPECT_LT(levels[Policy::Income], levels[Policy::Cheapest]);
}

// The cheapest price a panel shows on a row that is not full, among the rows of the lines this
// floor has (the formula and heavy lines come later).
int cheapestOffer(const Node& panel) {
  int cheapest = INT_MAX;
  for (const char* name : {"workerrow", "speedrow", "capacityrow", "salesmanrow", "chassisrow",
                           "tiresrow", "enginesrow", "carbodyrow"}) {
    const Node* row = panel.find(name);
    if (!row) continue;
    const Node* level = row->find("level") ? row->find("level") : row->find("badge/level");
    if (level->getComponent<Text>()->text.starts_with("FULL")) continue;
    cheapest = std::min(cheapest, std::stoi(row->find("buy/price")->getComponent<Text>()->text));
  }
  return cheapest;
}

// With money to spend the bot walks to both panels, taps what the balance pays until it pays
// nothing more there, closes each panel and goes back to work with the joystick free.
TEST(Autopilot, SpendsAtBothPanelsUntilNothingIsAffordableAndClosesThem) {
  Game game(20000);
  Autopilot bot(5);
  std::vector<const Node*> panels{game.scene->findByName("managepanel"),
                                  game.scene->findByName("materialpanel")};
  std::vector<int> closings(panels.size(), 0);
  std::vector<bool> open(panels.size(), false);
  int lowest = INT_MAX;
  for (long frame = 0; frame < 4 * 60 * 60; ++frame) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    lowest = std::min(lowest, game.money());
    for (std::size_t i = 0; i < panels.size(); ++i) {
      const bool now = panels[i]->activeInHierarchy();
      if (open[i] && !now) {
        ++closings[i];
        EXPECT_LT(game.money(), cheapestOffer(*panels[i]))
            << panels[i]->name() << " closed with money left for one of its offers";
      }
      open[i] = now;
    }
  }
  EXPECT_GE(lowest, 0);
  EXPECT_GT(stored(game, Key::employees) + stored(game, Key::speedup) + stored(game, Key::capaup) +
                stored(game, Key::salesmen),
            0);
  EXPECT_GT(stored(game, Key::chassis) + stored(game, Key::tires) + stored(game, Key::engines) +
                stored(game, Key::carbody),
            0);
  EXPECT_EQ(stored(game, Key::formula1) + stored(game, Key::heavy), 0);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    EXPECT_GT(closings[i], 0) << panels[i]->name();
    EXPECT_FALSE(open[i]) << panels[i]->name();
  }
  EXPECT_FALSE(readField(*game.scene, "@cameramovement.inmotion").get<bool>());
  EXPECT_EQ(bot.activity().find("shopping"), std::string::npos) << bot.activity();
}

// The paid zones of the factory: each with its square on the floor and the amount its label showed
// paid when it was first seen.
struct Zones {
  struct Zone {
    const Node* node;
    glm::vec2 min, max;
    std::string paidAtStart;
    bool inside = false;
  };
  std::vector<Zone> all;

  explicit Zones(const Scene& scene) {
    for (const char* group : {"factory/expansions", "factory/hall2/zones", "factory/unlocks",
                              "factory/hall2/repairroom/unlocks"})
      if (const Node* holder = scene.findPath(group))
        for (const Node* zone : holder->children()) {
          const glm::vec3 at = zone->position();
          // The 3 x 3 trigger grown by the character's radius: the character touches it.
          all.push_back(
              {zone, {at.x - 1.9f, at.z - 1.9f}, {at.x + 1.9f, at.z + 1.9f}, paid(*zone)});
        }
  }
  static std::string paid(const Node& zone) {
    const std::string& text = zone.find("label/paid")->getComponent<Text>()->text;
    return text.substr(0, text.find('/'));
  }
  // Call after every frame: a zone the character walks off is open or was never paid into.
  void watch(const Scene& scene, long frame) {
    const Node* character = scene.findByName("player");
    const glm::vec3 p = character->position();
    bool shown = false;
    for (const SkinnedRenderer* body : character->getComponentsInChildren<SkinnedRenderer>())
      shown = shown || body->enabled();
    for (Zone& z : all) {
      const bool in = shown && p.x > z.min.x && p.x < z.max.x && p.z > z.min.y && p.z < z.max.y;
      if (z.inside && !in && z.node->activeInHierarchy()) {
        EXPECT_EQ(paid(*z.node), z.paidAtStart)
            << z.node->name() << " left half paid at frame " << frame;
      }
      z.inside = in;
    }
  }
  int opened() const {
    int n = 0;
    for (const Zone& z : all)
      n += !z.node->activeInHierarchy() && z.paidAtStart == "0" ? 1 : 0;
    return n;
  }
};

// With the price of the new hall in the balance, the bot walks into the main expansion's zone,
// stands there until it opens and goes back to work; the balance never goes below 0.
TEST(Autopilot, OpensTheMainExpansionWhenTheBalancePaysItAndGoesBackToWork) {
  Game game(60000, 6);
  Autopilot bot(2);
  const Node* zone = game.scene->findPath("factory/expansions/expansionmain");
  ASSERT_TRUE(zone->activeInHierarchy());
  int lowest = INT_MAX;
  long openedAt = -1;
  for (long frame = 0; frame < 3 * 60 * 60 && (openedAt < 0 || frame < openedAt + 20 * 60);
       ++frame) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    lowest = std::min(lowest, game.money());
    if (openedAt < 0 && !zone->activeInHierarchy()) openedAt = frame;
  }
  ASSERT_GE(openedAt, 0) << "money " << game.money() << ", " << bot.activity();
  EXPECT_EQ(stored(game, Key::extendmoney), 50000);
  EXPECT_TRUE(game.scene->findPath("factory/hall2")->activeInHierarchy());
  EXPECT_FALSE(game.scene->findPath("factory/walls/wallsouth")->activeInHierarchy());
  EXPECT_GE(lowest, 0);
  EXPECT_LE(game.money(), 60000 - 50000);
  EXPECT_EQ(bot.activity().find("new hall"), std::string::npos) << bot.activity();
}

// Rich enough for some zones and not others, in the first hall and then the second: every zone
// the character steps off is open or untouched, and it walks about among them for three minutes.
TEST(Autopilot, NeverLeavesAZoneHalfPaid) {
  Game game(65000, 6);
  Autopilot bot(4);
  Zones zones(*game.scene);
  ASSERT_GT(zones.all.size(), 5u);
  for (long frame = 0; frame < 3 * 60 * 60; ++frame) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    zones.watch(*game.scene, frame);
    ASSERT_GE(game.money(), 0) << "frame " << frame;
  }
  EXPECT_GE(zones.opened(), 2) << bot.activity();
}

// A save that holds the lowest int as the main expansion's paid sum: what the zone still lacks is
// more than any balance, so the bot works on and never pays into it.
TEST(Autopilot, AZonePaidTheLowestIntIsNeverPaidInto) {
  Game game(60000, 6);
  game.store.setInt(keyId(Key::extendmoney), INT_MIN);
  Autopilot bot(2);
  const Node* zone = game.scene->findPath("factory/expansions/expansionmain");
  for (long frame = 0; frame < 90 * 60; ++frame) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
  }
  EXPECT_TRUE(zone->activeInHierarchy());
  EXPECT_EQ(stored(game, Key::extendmoney), INT_MIN);
  EXPECT_EQ(bot.activity().find("new hall"), std::string::npos) << bot.activity();
}

// Everything the bot does goes through the pointer: looking at the scene and queueing its events
// leaves every node, every saved key and the scene's random numbers as they were.
TEST(Autopilot, OnlyQueuesPointerEvents) {
  Game game;
  Autopilot bot(3);
  auto snapshot = [&] {
    std::vector<float> state;
    game.scene->forEachNode([&](Node& node) {
      const glm::vec3 p = node.localPosition();
      const glm::quat q = node.localRotation();
      state.insert(state.end(),
                   {p.x, p.y, p.z, q.x, q.y, q.z, q.w, node.activeSelf() ? 1.0f : 0.0f});
    });
    for (prefs::KeyId k = 0; k < kKeyCount; ++k)
      state.push_back(game.store.hasKey(k) ? static_cast<float>(k) : -1.0f);
    state.push_back(static_cast<float>(game.money()));
    Random next = game.scene->random();
    state.push_back(static_cast<float>(next.next() % 1000003));
    return state;
  };
  Input& input = game.scene->service<Input>();
  std::size_t queued = 0;
  for (int frame = 0; frame < 40 * 60; ++frame) {
    const std::vector<float> before = snapshot();
    const std::size_t waiting = input.queuedEvents();
    bot.beforeFrame(*game.scene);
    ASSERT_EQ(before, snapshot()) << "frame " << frame << ", " << bot.activity();
    queued += input.queuedEvents() - waiting;
    game.scene->runFrame(kFrame);
  }
  // In forty seconds it boarded the truck and drove: many drags, not a stray tap.
  EXPECT_GT(queued, 100u);
  EXPECT_NE(bot.activity(), "boarding the tow truck");
}

// [SECTION] The hired tow and the heavy line

// Once the repair shop is open the hired tow's sign shows by the stacker: the next time the bot
// gets out of the truck there it sets out for the sign and steps on it, the tow sets off on its
// rounds, and the bot goes back to work.
TEST(Autopilot, HiresTheTowOnceItsSignShows) {
  Game game(std::nullopt, 6, {{Key::extendmoney, 50000}, {Key::extendrepair, 25000}});
  Autopilot bot(1);
  game.scene->runFrame(kFrame);
  ASSERT_TRUE(game.scene->findByName("hiresign")->activeInHierarchy());
  bool wentForIt = false;
  long hiredAt = -1;
  for (long f = 0; f < kTenMinutes && hiredAt < 0; ++f) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    wentForIt = wentForIt || bot.activity() == "hiring the tow at its sign";
    if (readField(*game.scene, "#hiredtow@adtow.hire").get<bool>()) hiredAt = f;
  }
  ASSERT_GE(hiredAt, 0) << bot.activity();
  EXPECT_TRUE(wentForIt) << "not by chance, on its way somewhere else";
  for (int f = 0; f < 30 * 60; ++f) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
  }
  EXPECT_FALSE(game.scene->findByName("hiresign")->activeInHierarchy());
  EXPECT_EQ(bot.activity().find("sign"), std::string::npos) << bot.activity();
}

// With the heavy line standing (and the first line's materials all bought), the bot buys the
// heavy line's levels at that line's own panel, and closes it.
TEST(Autopilot, BuysTheHeavyLinesMaterialsAtItsPanelOnceThatLineStands) {
  Game game(20000, 6,
            {{Key::extendmoney, 50000},
             {Key::extendheavy, 50000},
             {Key::chassis, 6},
             {Key::tires, 6},
             {Key::engines, 6},
             {Key::carbody, 6}});
  Autopilot bot(3);
  const Node& panel = *game.scene->findByName("heavymaterialpanel");
  int level = stored(game, Key::heavy), atItsPanel = 0, elsewhere = 0;
  for (long f = 0; f < 4 * 60 * 60; ++f) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    const int now = stored(game, Key::heavy);
    if (now > level) ++(panel.activeInHierarchy() ? atItsPanel : elsewhere);
    level = now;
  }
  EXPECT_GT(atItsPanel, 0) << bot.activity();
  EXPECT_EQ(elsewhere, 0);
  EXPECT_FALSE(panel.activeInHierarchy());
}

// [SECTION] The repair shop

// The item stations stand side by side along the repair room's west wall, the nitro's last, and
// the first bay beside them. Mending a car in the second bay first, then one in the first bay
// that asks for the nitro, the bot takes the nitro to that car round the engine's station (walking
// through it would swap the nitro for an engine and send it back for the nitro, over and over),
// and both cars are mended.
TEST(Autopilot, TakesTheItemACarAskedForToItPastTheOtherStations) {
  Game game(std::nullopt, 6,
            {{Key::extendmoney, 50000},
             {Key::extendrepair, 25000},
             {Key::repairspace, 2},
             {Key::activetool, 4}});
  Scene& scene = *game.scene;
  std::map<int, wreckedcar*> inBay;
  for (int f = 0; f < 30 * 60 && inBay.size() < 2; ++f) {
    scene.runFrame(kFrame);
    scene.forEachNode([&](Node& n) {
      if (auto* w = n.getComponent<wreckedcar>(); w && w->waiting()) inBay[w->spaceselect] = w;
    });
  }
  ASSERT_EQ(inBay.size(), 2u) << "the bays did not fill";
  // What each car asks for: the wrench in the second bay, the nitro in the first.
  for (auto [bay, item] : {std::pair{2, 0}, {1, 3}}) {
    wreckedcar& car = *inBay[bay];
    car.wrench = item == 0;
    car.battery = car.engine = false;
    car.nitro = item == 3;
    car.whichimage = item;
    for (std::size_t k = 0; k < car.images.size(); ++k)
      car.images[k]->setActive(static_cast<int>(k) == item);
  }

  Autopilot bot(2);
  const Node& hands = *scene.findByName("hands");
  const Node& wrench = *inBay[2]->images[0].get();
  const Node& nitro = *inBay[1]->images[3].get();
  int swaps = 0;
  for (long f = 0; f < 4 * 60 * 60 && (wrench.activeSelf() || nitro.activeSelf()); ++f) {
    bot.beforeFrame(scene);
    scene.runFrame(kFrame);
    if (bot.activity() == "repairing a wrecked car with the nitro" &&
        hands.find("engine")->activeInHierarchy())
      ++swaps;
  }
  EXPECT_FALSE(wrench.activeSelf()) << "not mended: " << bot.activity();
  EXPECT_FALSE(nitro.activeSelf()) << "not mended: " << bot.activity();
  EXPECT_EQ(swaps, 0);
}

// [SECTION] The guide arrow

// In a fresh game the bot goes only where the guide arrow points while it shows (each leg of the
// truck's tour, the parking, the sell point), and the hints show as the steps come: the first
// hint until it boards, the arrow hint until the first roller, the sale's showcase text at the
// first parked car. The arrow's run ends at the first sale.
TEST(Autopilot, FollowsTheGuideArrowThroughTheFirstCycle) {
  Game game;
  Autopilot bot(1);
  const Node& ftut = *game.scene->findByName("ftut");
  const Node& arrowtext = *game.scene->findByName("arrowtext");
  const Node& selltext = *game.scene->findByName("selltext");
  const Node& arrow = *game.scene->findByName("arrow");
  std::vector<std::string> legs;  // what the bot set off to do while the arrow showed
  bool sawFirstHint = false, sawArrowHint = false, sawSellText = false;
  for (long f = 0; f < kTenMinutes && stored(game, Key::arrowtut) == 0; ++f) {
    bot.beforeFrame(*game.scene);
    game.scene->runFrame(kFrame);
    const int step = stored(game, Key::tut);
    if (step == 0) sawFirstHint = sawFirstHint || ftut.activeInHierarchy();
    EXPECT_FALSE(step > 0 && ftut.activeInHierarchy()) << "the first hint outlives boarding";
    if (step == 1) sawArrowHint = sawArrowHint || arrowtext.activeInHierarchy();
    EXPECT_FALSE(step > 1 && arrowtext.activeInHierarchy()) << "the arrow hint outlives its step";
    sawSellText = sawSellText || selltext.activeInHierarchy();
    if (arrow.activeInHierarchy() && (legs.empty() || legs.back() != bot.activity()))
      legs.push_back(bot.activity());
  }
  EXPECT_EQ(stored(game, Key::arrowtut), 1) << "the guided run ends at a sell point, once";
  EXPECT_FALSE(arrow.activeInHierarchy());
  EXPECT_TRUE(sawFirstHint);
  EXPECT_TRUE(sawArrowHint);
  EXPECT_TRUE(sawSellText);
  // The truck's tour, in the arrow's order: each station, then its roller.
  std::vector<std::string> tour;
  for (const std::string& leg : legs)
    if (leg.ends_with("the arrow points at")) tour.push_back(leg);
  const std::vector<std::string> expected{"driving to the chassis station the arrow points at",
                                          "hauling chassis to the roller the arrow points at",
                                          "driving to the tires station the arrow points at",
                                          "hauling tires to the roller the arrow points at",
                                          "driving to the engines station the arrow points at",
                                          "hauling engines to the roller the arrow points at",
                                          "driving to the car bodies station the arrow points at",
                                          "hauling car bodies to the roller the arrow points at"};
  EXPECT_EQ(tour, expected);
}

}  // namespace
}  // namespace gy
