#pragma once
// The balance report: the autopilot plays a fresh game headless for a while, and four files say
// how the game's economy went, in DIR:
//   balance.csv     game_seconds,money,cars_built,cars_sold,earned: one row per game second from
//                   0 (earned: all the balance has risen by so far, spending left out)
//   balance.png     the balance and the cars sold over game time, a dot on the balance at each
//                   purchase and each opening
//   milestones.csv  milestone,game_seconds: when each milestone was first reached (empty when it
//                   was not), in the order of Tally::Milestone; then a row "bought NAME" per
//                   purchase on the upgrade panels, in the order they were made ("bought worker
//                   1,184.52", "bought tires level 2,301.07"); then a row "opened NAME" per
//                   opening of a paid zone, in order ("opened parking space 2,1130.40",
//                   "opened main expansion,3371.25")
//   hires.csv       hire,game_seconds,income_before,income_after: per worker or salesman hired,
//                   the money earned a game minute over the five minutes before the hire and the
//                   five after it (shorter where the run is)
// The same seed gives the same files.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "app/autopilot/policy.hpp"

namespace gy {

class Tally;

struct BalanceOptions {
  double minutes = 30.0;             // of game time
  std::uint64_t seed = 1;            // the autopilot's
  Policy policy = Policy::Cheapest;  // how the autopilot spends
  std::filesystem::path out = "balance";
  bool progressInPlace = false;  // the output is a terminal
};

struct BalanceSample {
  double gameSeconds;
  int money;
  int carsBuilt;
  int carsSold;
  long long earned;
  int carsRepaired;
  int paintJobs;
};

// Money earned a game minute before and after one hire.
struct HireIncome {
  std::string hire;
  double gameSeconds;
  double before, after;
};
inline constexpr double kIncomeWindow = 300.0;  // seconds each side of a hire

// The hires among the tally's purchases, with the income around each, from the samples.
std::vector<HireIncome> incomeAroundHires(std::span<const BalanceSample> samples,
                                          const Tally& tally);

// How the game paces itself, over a run's purchases and openings (game seconds throughout).
struct PacingEvent {
  std::string name;  // as the tally names it
  double gameSeconds;
};
struct Pacing {
  std::optional<double> first, last;  // the first and the last purchase or opening
  // The longest stretch between two of them, up to the last, and where it began.
  double longestGap = 0.0, gapFrom = 0.0;
  // The spans before the last purchase in which the income a minute (over the five minutes before
  // each whole minute) stays within kFlatWithin of where the span began, for longer than
  // kFlatLonger.
  struct Flat {
    double from, to;
    double income;  // a minute, where it began
  };
  std::vector<Flat> flat;
  std::vector<HireIncome> lowering;  // the hires after which a minute earned less than before
};
inline constexpr double kFlatWithin = 0.05;
inline constexpr double kFlatLonger = 600.0;
inline constexpr double kFlatWindow = 300.0;

// `events` in any order.
Pacing pacingOf(std::span<const BalanceSample> samples, std::vector<PacingEvent> events,
                std::span<const HireIncome> hires);
// One line of it: "pacing (the income policy): first purchase at minute 1.8, ...".
std::string pacingLine(const Pacing& pacing, Policy policy);

// What the tutorial's showcases show, and how long after each the player first bought it:
// "showcases bought: materials after 0.3 minutes, managers after 0.0, paint room after 12.5".
std::string showcaseLine(const Tally& tally);

// The game minute each tutorial step was reached at, to a tenth ("-" for one not reached):
// "tutorial steps 1 to 6 at game minutes 0.3 1.9 4.2 5.0 6.8 -".
std::string tutorialMinutes(const Tally& tally);

// Exit code 0, or 1 when a file cannot be written (the reason on `err`). Throws when the scene
// cannot be read.
int balanceReport(const BalanceOptions& options, std::ostream& out, std::ostream& err);

// The files; each returns an empty string or what went wrong.
std::string writeBalanceCsv(std::span<const BalanceSample> samples,
                            const std::filesystem::path& file);
std::string writeMilestones(const Tally& tally, const std::filesystem::path& file);
std::string writeHires(std::span<const HireIncome> hires, const std::filesystem::path& file);
// `purchases` (and openings) in game seconds.
std::string drawBalance(std::span<const BalanceSample> samples, std::span<const double> purchases,
                        const std::string& title, const std::filesystem::path& png);

}  // namespace gy
