// Headless play and what it reports: the tally of a run (cars built and sold, the balance, the
// milestones, the purchases, the openings), the progress lines and the milestones file, the same
// report from the same seed, and a save that survives a kill.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/balance.hpp"
#include "app/play.hpp"
#include "app/tally.hpp"
#include "e2e/fed_line.hpp"
#include "game/upgrades/extention.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/sqlite_store.hpp"

namespace gy {
namespace {

constexpr prefs::KeyId kMoney = keyId(Key::money);

// The line fed and its cars sold for a minute and a quarter, then the player walks into the money
// zone of the first pile: each car counts once as built and once as sold, and each first is timed.
TEST(Tally, CountsEachCarOnceAndTimesTheFirsts) {
  test::FedLine line;
  Tally tally(line.store);
  auto watch = [&] { tally.observe(*line.scene); };
  for (int s = 0; s < 75; ++s)
    line.second(true, watch);
  for (int s = 0; s < 10; ++s)  // the last cars bought, nothing more taken to the sell points
    for (int f = 0; f < 60; ++f) {
      line.scene->runFrame(1.0f / 60.0f);
      watch();
    }
  line.sell();
  ASSERT_GT(line.sold, 2) << "the fed line sells";
  EXPECT_EQ(tally.carsSold(), line.sold);
  EXPECT_GE(tally.carsBuilt(), tally.carsSold());
  ASSERT_TRUE(tally.reached(Tally::kFirstCarBuilt) && tally.reached(Tally::kFirstSale));
  EXPECT_LE(*tally.reached(Tally::kFirstCarBuilt), *tally.reached(Tally::kFirstSale));
  EXPECT_FALSE(tally.reached(Tally::kFirstCollection)) << "nobody took the money yet";
  EXPECT_EQ(tally.money(), 250);

  line.at("player").setPosition(line.at("moneyzone").position());
  for (int f = 0; f < 600; ++f) {
    line.scene->runFrame(1.0f / 60.0f);
    watch();
  }
  EXPECT_GT(tally.money(), 250);
  EXPECT_EQ(tally.money(), line.store.getInt(kMoney));
  ASSERT_TRUE(tally.reached(Tally::kFirstCollection));
  EXPECT_GT(*tally.reached(Tally::kFirstCollection), *tally.reached(Tally::kFirstSale));
}

// An empty scene on a store the test changes by hand, as the upgrade panels' purchases would:
// the tally starts from the store as it is when start() is called.
struct Upgrades {
  prefs::MemoryStore store{keyTable()};
  Scene scene;
  std::optional<Tally> tally;

  void start() { tally.emplace(store); }
  void frames(int n) {
    for (int f = 0; f < n; ++f) {
      scene.runFrame(1.0f / 60.0f);
      tally->observe(scene);
    }
  }
  void set(Key key, int value) { store.setInt(keyId(key), value); }
  // An expansion zone of the kind `flag` makes it (none: the main expansion), on a hidden node:
  // the tally reads its price, nothing runs it.
  void zone(int price, bool extention::*flag = nullptr) {
    Node& node = scene.createNode("zone" + std::to_string(++zones));
    node.setActive(false);
    auto& z = node.addComponent<extention>();
    z.nimtoextend = price;
    if (flag) z.*flag = true;
  }
  int zones = 0;
  template <class Event>
  static std::vector<std::string> namesOf(const std::vector<Event>& events) {
    std::vector<std::string> names;
    for (const Event& e : events)
      names.push_back(e.name);
    return names;
  }
  std::vector<std::string> names() const { return namesOf(tally->purchases()); }
  std::vector<std::string> opened() const { return namesOf(tally->openings()); }
};

// Counts raised one after another in one run, each a few frames after the last: each step of a
// rise is one purchase, named as the panel shows it and timed at the frame it was seen in.
TEST(Tally, ListsEachStepBoughtWithItsNameAndTime) {
  struct Rise {
    Key key;
    int to;
    std::vector<std::string> bought;
  };
  const Rise kRises[] = {
      {Key::employees, 1, {"worker 1"}},
      {Key::speedup, 1, {"speed +1"}},
      {Key::tires, 1, {"tires level 2"}},  // a stored level 1 is the panel's "LEVEL 2"
      {Key::capaup, 2, {"capacity +1", "capacity +2"}},
      {Key::carbody, 2, {"car body level 2", "car body level 3"}},
      {Key::employees, 2, {"worker 2"}},
      {Key::salesmen, 1, {"salesman 1"}},
      {Key::formula1, 1, {"formula body level 2"}},
      {Key::heavy, 1, {"heavy body level 2"}},
      {Key::hemployees, 1, {"heavy-line worker 1"}},
      {Key::employees, 0, {}},            // a count that falls is no purchase...
      {Key::employees, 1, {"worker 1"}},  // ... and the next rise counts from there
      {Key::engines, 500, {}},            // set by hand past anything a panel sells
      {Key::engines, 501, {"engines level 502"}},
  };
  Upgrades u;
  u.start();
  std::vector<std::string> names;
  std::vector<double> times;
  for (const Rise& r : kRises) {
    u.frames(7);
    u.set(r.key, r.to);
    u.frames(1);
    for (const std::string& name : r.bought) {
      names.push_back(name);
      times.push_back(u.scene.clock().time());
    }
  }
  u.frames(60);
  EXPECT_EQ(u.names(), names) << "each step once, in order";
  ASSERT_EQ(u.tally->purchases().size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_EQ(u.tally->purchases()[i].gameSeconds, times[i]) << names[i];
}

// A save resumed with workers, speeds and levels bought in an earlier game: none of them is a
// purchase of this run, and the next step bought counts on from them.
TEST(Tally, AResumedSavesUpgradesAreNotBoughtAgain) {
  Upgrades u;
  u.set(Key::employees, 3);
  u.set(Key::speedup, 4);
  u.set(Key::tires, 2);
  u.set(Key::heavy, 5);
  u.start();
  u.frames(120);
  EXPECT_TRUE(u.tally->purchases().empty());
  u.set(Key::employees, 4);
  u.set(Key::tires, 3);
  u.frames(1);
  EXPECT_EQ(u.names(), (std::vector<std::string>{"worker 4", "tires level 4"}));
}

// Keys and counts changed by hand as the paid zones would: an expansion opens once its kind's key
// reaches the price of the factory's zone of that kind, each step of a space count is one more
// space; a zone paid in full before the run, or a kind the factory has no zone of, opens nothing.
TEST(Tally, ListsEachOpeningWithItsNameAndTime) {
  struct Change {
    Key key;
    int to;
    std::vector<std::string> opened;
  };
  const Change kChanges[] = {
      {Key::extendmoney, 150, {}},  // paid in part
      {Key::extendmoney, 50000, {"main expansion"}},
      {Key::parkingspace, 2, {"parking space 2"}},
      {Key::towmoney, 8000, {"tow truck 2"}},
      {Key::extendveh, 99999, {}},  // no vehicle zone on this floor
      {Key::towmoney2, 20000, {}},  // open before the run
      {Key::extendmanager, 15000, {"manager's office"}},
      {Key::activetool, 3, {"repair tool 2", "repair tool 3"}},
      {Key::repairspace, 1, {"repair space 1"}},
      {Key::extendheavy,
       50050,
       {"heavy and formula lines"}},  // past the price, as a last step may take it
      {Key::extendheavy, 50100, {}},  // and on: still the one opening
  };
  Upgrades u;
  u.zone(50000);
  u.zone(50000, &extention::heavyextend);
  u.zone(8000, &extention::towcar);
  u.zone(16000, &extention::towcar2);
  u.zone(15000, &extention::manager);
  u.set(Key::towmoney2, 16000);
  u.start();
  std::vector<std::string> names;
  std::vector<double> times;
  for (const Change& c : kChanges) {
    u.frames(5);
    u.set(c.key, c.to);
    u.frames(1);
    for (const std::string& name : c.opened) {
      names.push_back(name);
      times.push_back(u.scene.clock().time());
    }
  }
  u.frames(30);
  EXPECT_EQ(u.opened(), names);
  ASSERT_EQ(u.tally->openings().size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_EQ(u.tally->openings()[i].gameSeconds, times[i]) << names[i];
  EXPECT_TRUE(u.tally->purchases().empty()) << "an opening is not a purchase";
}

// A save resumed with its hall opened and spaces bought: nothing of it opens again.
TEST(Tally, AResumedSavesOpeningsAreNotOpenedAgain) {
  Upgrades u;
  u.zone(50000);
  u.set(Key::extendmoney, 50000);
  u.set(Key::parkingspace, 4);
  u.start();
  u.frames(60);
  EXPECT_TRUE(u.opened().empty());
  u.set(Key::parkingspace, 5);
  u.frames(1);
  EXPECT_EQ(u.opened(), (std::vector<std::string>{"parking space 5"}));
}

// The lines keep their start (scripts read it) and end with the purchases made and the zones
// opened since the line before, at the game clock's minute of each.
TEST(ProgressLines, EndWithThePurchasesSinceThePreviousLine) {
  prefs::MemoryStore store(keyTable());
  Scene scene;
  HeadlessRun run(scene, store, std::nullopt);
  std::ostringstream out;
  ProgressLine progress(out, false);
  auto play = [&](int frames) {
    for (int f = 0; f < frames; ++f)
      run.frame();
  };
  play(1800);
  store.setInt(keyId(Key::employees), 1);
  play(1200);
  store.setInt(keyId(Key::chassis), 1);
  play(599);
  store.setInt(keyId(Key::speedup), 1);
  play(1);             // seen at the line's own frame, 1:00: in minute 1
  progress.show(run);  // minute 1
  play(3600);
  progress.show(run);  // minute 2: nothing new
  play(600);
  store.setInt(keyId(Key::capaup), 1);
  store.setInt(keyId(Key::parkingspace), 2);
  play(3000);
  progress.show(run);  // minute 3
  store.setInt(keyId(Key::repairspace), 1);
  play(3600);
  progress.show(run);  // minute 4
  EXPECT_EQ(out.str(),
            "minute 1: 0 cars built, 0 sold, balance 250; bought worker 1 (minute 0), chassis "
            "level 2 (minute 0), speed +1 (minute 1)\n"
            "minute 2: 0 cars built, 0 sold, balance 250\n"
            "minute 3: 0 cars built, 0 sold, balance 250; bought capacity +1 (minute 2); opened "
            "parking space 2 (minute 2)\n"
            "minute 4: 0 cars built, 0 sold, balance 250; opened repair space 1 (minute 3)\n");
}

// The milestones file: the fixed milestones first, then a row per purchase in order, then a row
// per opening in order.
TEST(BalanceReport, TheMilestonesEndWithAPurchaseARowAndAnOpeningARow) {
  Upgrades u;
  u.zone(50000);
  u.start();
  u.frames(29);
  u.set(Key::employees, 1);
  u.set(Key::parkingspace, 2);
  u.frames(61);
  u.set(Key::engines, 2);
  u.set(Key::extendmoney, 50000);
  u.frames(1);
  const auto file = std::filesystem::temp_directory_path() /
                    ("gearyard-milestones-" + std::to_string(getpid()) + ".csv");
  ASSERT_EQ(writeMilestones(*u.tally, file), "");
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(file);
  EXPECT_EQ(text,
            "milestone,game_seconds\n"
            "first_car_built,\nfirst_sale,\nfirst_collection,\n"
            "tutorial_step_1,\ntutorial_step_2,\ntutorial_step_3,\n"
            "tutorial_step_4,\ntutorial_step_5,\ntutorial_step_6,\n"
            "first_repair,\nfirst_paint_job,\n"
            "bought worker 1,0.50\n"
            "bought engines level 2,1.52\n"
            "bought engines level 3,1.52\n"
            "opened parking space 2,0.50\n"
            "opened main expansion,1.52\n");
}

// The income around each hire: money earned a minute over the five minutes before it and the five
// after, shorter at the ends of the run; purchases other than hires have no row.
TEST(BalanceReport, TheIncomeAroundEachHireComesFromWhatWasEarnedBeforeAndAfter) {
  Upgrades u;
  u.start();
  u.frames(60 * 60);  // 1:00
  u.set(Key::employees, 1);
  u.frames(60 * 60);  // 2:00
  u.set(Key::speedup, 1);
  u.frames(8 * 60 * 60);  // 10:00
  u.set(Key::salesmen, 1);
  u.frames(1);
  // Earned: 10 a second until the worker came, 30 a second from then on; the run ends at 10:10.
  std::vector<BalanceSample> samples;
  for (int t = 0; t <= 610; ++t) {
    const long long earned = t <= 60 ? 10LL * t : 600LL + 30LL * (t - 60);
    samples.push_back({double(t), 0, 0, 0, earned, 0, 0});
  }
  const std::vector<HireIncome> hires = incomeAroundHires(samples, *u.tally);
  ASSERT_EQ(hires.size(), 2u);
  struct Row {
    const char* hire;
    double before, after;
  };
  const Row expected[] = {
      {"worker 1", 600.0, 1800.0},     // the minute before it (the run's start), five after
      {"salesman 1", 1800.0, 1800.0},  // after: the ten seconds the run had left
  };
  for (std::size_t i = 0; i < hires.size(); ++i) {
    EXPECT_EQ(hires[i].hire, expected[i].hire);
    // Within a percent: the samples are a second apart, the hire between two of them.
    EXPECT_NEAR(hires[i].before, expected[i].before, expected[i].before / 100) << hires[i].hire;
    EXPECT_NEAR(hires[i].after, expected[i].after, expected[i].after / 100) << hires[i].hire;
  }
}

// Each showcase is timed to the first purchase of what it shows, one made before it counting as
// at once: the materials' to a level, the managers' to a hire or an upgrade, the paint room's to
// the room's opening.
TEST(BalanceReport, ShowcasesAreTimedToTheFirstPurchaseOfWhatTheyShow) {
  Upgrades u;
  u.zone(3500, &extention::paint);
  u.start();
  u.set(Key::employees, 1);
  u.frames(60);
  u.set(Key::tut, 4);
  u.frames(600);  // ten seconds
  u.set(Key::tires, 1);
  u.frames(60);
  u.set(Key::tut, 5);
  u.frames(60);
  EXPECT_EQ(showcaseLine(*u.tally),
            "showcases bought: materials after 0.2 minutes, managers after 0.0 minutes, paint "
            "room not shown");
  u.set(Key::tut, 6);
  u.frames(60);
  const std::string before =
      "showcases bought: materials after 0.2 minutes, managers after 0.0 minutes, ";
  EXPECT_EQ(showcaseLine(*u.tally), before + "paint room never");
  u.frames(1740);
  u.set(Key::extendpaint, 3500);
  u.frames(1);
  EXPECT_EQ(showcaseLine(*u.tally), before + "paint room after 0.5 minutes");
}

// A hand-made run: the money earned a minute is given minute by minute (the samples a second
// apart), and the purchases at the seconds given.
std::vector<BalanceSample> earning(const std::vector<double>& perMinute) {
  std::vector<BalanceSample> samples;
  double earned = 0.0;
  for (std::size_t t = 0; t <= perMinute.size() * 60; ++t) {
    samples.push_back({double(t), 0, 0, 0, std::llround(earned), 0, 0});
    if (t < perMinute.size() * 60) earned += perMinute[t / 60] / 60.0;
  }
  return samples;
}

TEST(BalanceReport, PacingMeasuresTheStretchesBetweenPurchasesAndTheFlatIncome) {
  const std::vector<double> steady(40, 1000.0);
  std::vector<double> growing;
  for (int m = 0; m < 40; ++m)
    growing.push_back(1000.0 * std::pow(1.03, m));  // 3 % a minute: a window moves 15 %
  std::vector<double> stepUp(steady);
  for (std::size_t m = 20; m < stepUp.size(); ++m)
    stepUp[m] = 2000.0;
  struct Case {
    const char* what;
    std::vector<double> perMinute;
    std::vector<double> at;  // the purchases, in game seconds
    double first, last, longestGap, gapFrom;
    std::vector<std::pair<double, double>> flat;  // from, to
  };
  const Case cases[] = {
      {"growing income, purchases a minute apart but one",
       growing,
       {60, 120, 180, 600, 660, 2340},
       60,
       2340,
       1680,
       660,
       {}},
      {"steady income: flat from the first whole window to the last purchase",
       steady,
       {90, 2100},
       90,
       2100,
       2010,
       90,
       {{300, 2100}}},
      {"flat for ten minutes exactly is not over ten", steady, {30, 900}, 30, 900, 870, 30, {}},
      {"a step up ends one flat span and, after its window, starts another",
       stepUp,
       {30, 2400},
       30,
       2400,
       2370,
       30,
       {{300, 1200}, {1500, 2400}}},
      {"purchases out of order are taken in order",
       growing,
       {500, 100, 300},
       100,
       500,
       200,
       100,
       {}},
  };
  for (const Case& c : cases) {
    std::vector<PacingEvent> events;
    for (double t : c.at)
      events.push_back({"worker 1", t});
    const Pacing p = pacingOf(earning(c.perMinute), events, {});
    ASSERT_TRUE(p.first) << c.what;
    EXPECT_DOUBLE_EQ(*p.first, c.first) << c.what;
    EXPECT_DOUBLE_EQ(*p.last, c.last) << c.what;
    EXPECT_DOUBLE_EQ(p.longestGap, c.longestGap) << c.what;
    EXPECT_DOUBLE_EQ(p.gapFrom, c.gapFrom) << c.what;
    ASSERT_EQ(p.flat.size(), c.flat.size()) << c.what;
    for (std::size_t i = 0; i < c.flat.size(); ++i) {
      EXPECT_DOUBLE_EQ(p.flat[i].from, c.flat[i].first) << c.what;
      EXPECT_DOUBLE_EQ(p.flat[i].to, c.flat[i].second) << c.what;
    }
  }
}

TEST(BalanceReport, PacingNamesTheHiresAfterWhichLessWasEarned) {
  const std::vector<HireIncome> hires{
      {"worker 1", 100, 1000, 1500}, {"worker 9", 4000, 17000, 16000}, {"salesman 1", 900, 10, 10}};
  const Pacing p = pacingOf(earning({1000, 1000}), {}, hires);
  ASSERT_EQ(p.lowering.size(), 1u);
  EXPECT_EQ(p.lowering[0].hire, "worker 9");
  EXPECT_FALSE(p.first);
  EXPECT_EQ(pacingLine(p, Policy::Income), "pacing (the income policy): nothing bought");
}

// The report's last line, without the one field that depends on the machine.
nlohmann::json gameReport(const std::string& output) {
  const std::size_t last = output.rfind('\n', output.size() - 2);
  auto report = nlohmann::json::parse(output.substr(last == std::string::npos ? 0 : last + 1));
  EXPECT_TRUE(report.contains("wall_seconds")) << output;
  report.erase("wall_seconds");
  return report;
}

TEST(HeadlessPlay, TheSameSeedGivesTheSameReport) {
  PlayOptions o;
  o.seconds = 60.0;
  o.autopilotSeed = 7;
  std::ostringstream first, second, err;
  playHeadless(o, first, err);
  playHeadless(o, second, err);
  const nlohmann::json report = gameReport(first.str());
  EXPECT_EQ(report, gameReport(second.str()));
  EXPECT_EQ(report["frames"], 3600);
  EXPECT_EQ(report["game_seconds"], 60.0);
  EXPECT_NE(first.str().find("minute 1: "), std::string::npos) << "a progress line a minute";
}

// A save whose speeds and capacities the game cannot run on: each is named once on stderr, the
// game plays on the defaults and builds cars, and the save keeps what it held where nothing was
// bought over it (nobody writes the line's speed).
TEST(HeadlessPlay, ASaveOfSpeedsAndCapacitiesTheGameCannotRunOnPlaysOnTheDefaults) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gearyard-unplayable-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto save = dir / "save.db";
  const std::vector<std::pair<Key, std::string>> named = {
      {Key::conveyspeed, "nan"},    {Key::tiregspeed, "-inf"}, {Key::chassisgspeed, "0"},
      {Key::chassiscapacity, "-3"}, {Key::tirescapacity, "0"},
  };
  {
    prefs::SqliteStore seeded(keyTable(), save);
    seeded.setFloat(keyId(Key::conveyspeed), std::numeric_limits<float>::quiet_NaN());
    seeded.setFloat(keyId(Key::tiregspeed), -std::numeric_limits<float>::infinity());
    seeded.setFloat(keyId(Key::chassisgspeed), 0.0f);
    seeded.setInt(keyId(Key::chassiscapacity), -3);
    seeded.setInt(keyId(Key::tirescapacity), 0);
    seeded.commit();
  }

  PlayOptions o;
  o.seconds = 180.0;
  o.save = save;
  o.autopilotSeed = 1;
  std::ostringstream out, err;
  ::testing::internal::CaptureStderr();
  const int code = playHeadless(o, out, err);
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_GT(gameReport(out.str())["cars_built"], 0) << stderrText;

  std::istringstream lines(stderrText);
  std::vector<std::string> notes;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find_first_not_of("0123456789"), 0u) << "a bare number on stderr: " << line;
    if (line.rfind("LevelLoader: ", 0) == 0) notes.push_back(line);
  }
  ASSERT_EQ(notes.size(), named.size()) << stderrText;
  for (const auto& [key, value] : named) {
    const std::string said = "\"" + std::string(savedKey(key).name) + "\" is " + value + ",";
    EXPECT_EQ(
        std::count_if(notes.begin(), notes.end(),
                      [&](const std::string& n) { return n.find(said) != std::string::npos; }),
        1)
        << said;
  }

  const prefs::SqliteStore kept(keyTable(), save);
  ASSERT_TRUE(kept.readFloat(keyId(Key::conveyspeed)));
  EXPECT_TRUE(std::isnan(*kept.readFloat(keyId(Key::conveyspeed))));
  std::filesystem::remove_all(dir);
}

// Runs the program with `args` and its output on a pipe; returns its pid and the pipe.
std::pair<pid_t, FILE*> spawn(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv{const_cast<char*>(GEARYARD_PROGRAM)};
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(GEARYARD_PROGRAM, argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fdopen(fds[0], "r")};
}

// Killed without warning a little after its first game minute, a game on a save file starts
// again from the balance it had saved (the save was seeded with 777: whatever the autopilot made
// of it, a start from the defaults would say 250).
TEST(HeadlessPlay, AKilledGameResumesFromItsSavedBalance) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gearyard-resume-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string save = (dir / "save.db").string();
  {
    prefs::SqliteStore seeded(keyTable(), save);
    seeded.setInt(kMoney, 777);
    seeded.commit();
  }

  auto [pid, output] =
      spawn({"play", "--headless", "--autopilot", "--minutes", "60", "--save", save});
  ASSERT_GT(pid, 0);
  char line[512];
  bool minute = false;
  while (!minute && std::fgets(line, sizeof line, output))
    minute = std::string(line).rfind("minute 1: ", 0) == 0;
  ASSERT_TRUE(minute) << "the game printed no progress";
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  std::fclose(output);
  ASSERT_TRUE(WIFSIGNALED(status));

  int saved = 0;
  {
    prefs::SqliteStore kept(keyTable(), save);
    ASSERT_TRUE(kept.readInt(kMoney));
    saved = *kept.readInt(kMoney);
  }
  EXPECT_NE(saved, 250);

  auto [again, resumed] = spawn({"play", "--headless", "--minutes", "0", "--save", save});
  ASSERT_GT(again, 0);
  std::string text;
  while (std::fgets(line, sizeof line, resumed))
    text += line;
  std::fclose(resumed);
  waitpid(again, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_EQ(gameReport(text)["money"], saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gy
