// Headless play and what it reports: the tally of a run (cars built and sold, the balance, the
// milestones), the same report from the same seed, and a save that survives a kill.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/play.hpp"
#include "app/tally.hpp"
#include "e2e/fed_line.hpp"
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
