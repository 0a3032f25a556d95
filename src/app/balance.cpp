#include "app/balance.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/chart.hpp"
#include "app/play.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

namespace {

BalanceSample sample(const HeadlessRun& run) {
  const Tally& t = run.tally();
  return {run.gameSeconds(), t.money(),   t.carsBuilt(), t.carsSold(),
          t.earned(),        t.repairs(), t.paintJobs()};
}

// The flush pushes buffered rows out, so a full disk shows in the stream's state here. A failed
// open leaves the stream failed too, which is why the writers don't test it after opening.
std::string written(std::ofstream& file, const std::filesystem::path& path) {
  file.flush();
  return file ? std::string() : "cannot write " + path.string();
}

}  // namespace

std::string tutorialMinutes(const Tally& tally) {
  std::string line = "tutorial steps 1 to 6 at game minutes";
  // The loop counts up from kTutorialStep1, so the six steps must stay consecutive among the
  // tally's milestones.
  for (int step = 0; step < 6; ++step) {
    // The dash stays in place when the step has no time; 114 seconds would overwrite it with "
    // 1.9".
    char minute[16] = " -";
    if (const auto t = tally.reached(Tally::kTutorialStep1 + step))
      std::snprintf(minute, sizeof minute, " %.1f", *t / 60.0);
    line += minute;
  }
  return line;
}

std::string writeBalanceCsv(std::span<const BalanceSample> samples,
                            const std::filesystem::path& path) {
  std::ofstream file(path);
  file << "game_seconds,money,cars_built,cars_sold,earned,cars_repaired,paint_jobs\n";
  for (const BalanceSample& s : samples) {
    char row[128];
    // The values follow the order of the header's columns; a new column has to be added to both at
    // the same place.
    std::snprintf(row, sizeof row, "%.0f,%d,%d,%d,%lld,%d,%d\n", s.gameSeconds, s.money,
                  s.carsBuilt, s.carsSold, s.earned, s.carsRepaired, s.paintJobs);
    file << row;
  }
  return written(file, path);
}

namespace {

// What had been earned by game second t, from the per-second samples (the last one at or before t).
long long earnedBy(std::span<const BalanceSample> samples, double t) {
  long long earned = 0;
  for (const BalanceSample& s : samples) {
    // Stopping at the first later sample relies on ascending times. With samples at 0, 1 and 2, t
    // = 1.5 gives the one at 1; a t before the first gives 0.
    if (s.gameSeconds > t) break;
    earned = s.earned;
  }
  return earned;
}

bool isHire(const std::string& purchase) {
  // Each prefix ends in a space, so a name must go on after the word. "heavy-line worker " needs
  // its own test because the match is made at the start of the name only.
  return purchase.starts_with("worker ") || purchase.starts_with("heavy-line worker ") ||
         purchase.starts_with("salesman ");
}

}  // namespace

std::vector<HireIncome> incomeAroundHires(std::span<const BalanceSample> samples,
                                          const Tally& tally) {
  std::vector<HireIncome> hires;
  if (samples.empty()) return hires;
  const double first = samples.front().gameSeconds, last = samples.back().gameSeconds;
  auto perMinute = [&](double from, double to) {
    // A window under a second gives 0, which also keeps the division below away from zero, as for
    // a hire at the very start or end of the run.
    if (to - from < 1.0) return 0.0;
    // Earnings of 1200 over a full window of 300 seconds come to 240 a minute.
    return static_cast<double>(earnedBy(samples, to) - earnedBy(samples, from)) * 60.0 /
           (to - from);
  };
  for (const Tally::Purchase& p : tally.purchases()) {
    if (!isHire(p.name)) continue;
    const double t = p.gameSeconds;
    // The windows are cut to the sampled time, and the rate is divided by the cut length: a hire
    // at second 100 of a run sampled from 0 is compared with those 100 seconds, not 300.
    hires.push_back({p.name, t, perMinute(std::max(first, t - kIncomeWindow), t),
                     perMinute(t, std::min(last, t + kIncomeWindow))});
  }
  return hires;
}

Pacing pacingOf(std::span<const BalanceSample> samples, std::vector<PacingEvent> events,
                std::span<const HireIncome> hires) {
  Pacing pacing;
  for (const HireIncome& h : hires)
    if (h.after < h.before) pacing.lowering.push_back(h);
  if (events.empty()) return pacing;
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.gameSeconds < b.gameSeconds; });
  pacing.first = events.front().gameSeconds;
  pacing.last = events.back().gameSeconds;
  for (std::size_t i = 1; i < events.size(); ++i) {
    const double gap = events[i].gameSeconds - events[i - 1].gameSeconds;
    if (gap > pacing.longestGap) {
      pacing.longestGap = gap;
      pacing.gapFrom = events[i - 1].gameSeconds;
    }
  }
  // The income a minute at each whole minute, from the first with a whole window behind it, up
  // to the last purchase.
  std::vector<std::pair<double, double>> income;
  for (double t = kFlatWindow; t <= *pacing.last; t += 60.0)
    income.emplace_back(
        t, static_cast<double>(earnedBy(samples, t) - earnedBy(samples, t - kFlatWindow)) * 60.0 /
               kFlatWindow);
  for (std::size_t a = 0; a < income.size();) {
    const double level = income[a].second;
    std::size_t b = a;
    while (b + 1 < income.size() && std::abs(income[b + 1].second - level) <= kFlatWithin * level)
      ++b;
    if (income[b].first - income[a].first > kFlatLonger) {
      pacing.flat.push_back({income[a].first, income[b].first, level});
      a = b + 1;
    } else {
      ++a;
    }
  }
  return pacing;
}

std::string pacingLine(const Pacing& p, Policy policy) {
  auto minute = [](double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds / 60.0);
    return std::string(text);
  };
  std::string line = std::string("pacing (the ") + policyName(policy) + " policy): ";
  if (!p.first) return line + "nothing bought";
  line += "first purchase at minute " + minute(*p.first) + ", longest stretch without one " +
          minute(p.longestGap) + " minutes (from minute " + minute(p.gapFrom) +
          "), income flat for over " + minute(kFlatLonger) + " minutes: ";
  if (p.flat.empty()) line += "never";
  for (std::size_t i = 0; i < p.flat.size(); ++i) {
    char span[96];
    std::snprintf(span, sizeof span, "%sminutes %s to %s (%.0f a minute)", i ? ", " : "",
                  minute(p.flat[i].from).c_str(), minute(p.flat[i].to).c_str(), p.flat[i].income);
    line += span;
  }
  line += ", hires that lowered the income: ";
  if (p.lowering.empty()) line += "none";
  for (std::size_t i = 0; i < p.lowering.size(); ++i) {
    char hire[128];
    std::snprintf(hire, sizeof hire, "%s%s (%.0f to %.0f)", i ? ", " : "",
                  p.lowering[i].hire.c_str(), p.lowering[i].before, p.lowering[i].after);
    line += hire;
  }
  return line + ", last purchase at minute " + minute(*p.last);
}

std::string showcaseLine(const Tally& tally) {
  struct Showcase {
    const char* what;
    int step;  // the tutorial step its showcase plays at
    bool (*sells)(const std::string& purchase);
  };
  static constexpr std::array<Showcase, 3> kShowcases{{
      {"materials", Tally::kTutorialStep1 + 3,
       [](const std::string& p) { return p.find(" level ") != std::string::npos; }},
      {"managers", Tally::kTutorialStep1 + 4,
       [](const std::string& p) {
         return p.starts_with("worker ") || p.starts_with("speed ") || p.starts_with("capacity ") ||
                p.starts_with("salesman ");
       }},
      {"paint room", Tally::kTutorialStep1 + 5,
       [](const std::string& p) { return p == "paint room"; }},
  }};
  std::string line = "showcases bought:";
  for (const Showcase& s : kShowcases) {
    line += std::string(s.step == kShowcases[0].step ? " " : ", ") + s.what;
    const auto shown = tally.reached(s.step);
    std::optional<double> bought;
    auto look = [&](const auto& events) {
      for (const auto& e : events)
        if (s.sells(e.name) && (!bought || e.gameSeconds < *bought)) bought = e.gameSeconds;
    };
    look(tally.purchases());
    look(tally.openings());
    if (!shown) {
      line += " not shown";
    } else if (!bought) {
      line += " never";
    } else {
      char after[48];
      std::snprintf(after, sizeof after, " after %.1f minutes",
                    std::max(0.0, *bought - *shown) / 60.0);
      line += after;
    }
  }
  return line;
}

std::string writeHires(std::span<const HireIncome> hires, const std::filesystem::path& path) {
  std::ofstream file(path);
  file << "hire,game_seconds,income_before,income_after\n";
  for (const HireIncome& h : hires) {
    char row[160];
    std::snprintf(row, sizeof row, "%s,%.2f,%.0f,%.0f\n", h.hire.c_str(), h.gameSeconds, h.before,
                  h.after);
    file << row;
  }
  return written(file, path);
}

std::string writeMilestones(const Tally& tally, const std::filesystem::path& path) {
  std::ofstream file(path);
  file << "milestone,game_seconds\n";
  for (int m = 0; m < Tally::kMilestoneCount; ++m) {
    file << Tally::milestoneName(m) << ',';
    // A milestone without a time keeps its row, with nothing after the comma.
    if (const auto at = tally.reached(m)) {
      char time[32];
      std::snprintf(time, sizeof time, "%.2f", *at);
      file << time;
    }
    file << '\n';
  }
  // Generic because purchases and openings are different types that share the fields name and
  // gameSeconds.
  auto rows = [&](const auto& events, const char* verb) {
    for (const auto& e : events) {
      char time[32];
      std::snprintf(time, sizeof time, "%.2f", e.gameSeconds);
      file << verb << ' ' << e.name << ',' << time << '\n';
    }
  };
  rows(tally.purchases(), "bought");
  rows(tally.openings(), "opened");
  return written(file, path);
}

std::string drawBalance(std::span<const BalanceSample> samples, std::span<const double> purchases,
                        const std::string& title, const std::filesystem::path& png) {
  Chart chart{title,
              "game time (minutes)",
              {},
              {"balance", {}, {0.12, 0.42, 0.75}},
              {"cars sold", {}, {0.85, 0.37, 0.1}, true},
              {"a purchase or an opening", {}}};
  // Seconds become minutes here, for the samples and for the marks below, so that both lie on the
  // same x axis.
  for (const BalanceSample& s : samples) {
    chart.x.push_back(s.gameSeconds / 60.0);
    chart.left.y.push_back(s.money);
    chart.right.y.push_back(s.carsSold);
  }
  for (double at : purchases)
    chart.marks.x.push_back(at / 60.0);
  return drawChart(chart, png);
}

int balanceReport(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(options.out, ec);
  if (ec) {
    err << "gearyard: cannot make the folder " << options.out.string() << ": " << ec.message()
        << "\n";
    return 1;
  }
  prefs::MemoryStore store(keyTable());
  auto scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  HeadlessRun run(*scene, store, options.seed, options.policy);

  // One row a game second, from the start.
  std::vector<BalanceSample> samples{sample(run)};
  const long frames = std::lround(options.minutes * 3600.0);
  {
    ProgressLine progress(out, options.progressInPlace);
    while (run.frames() < frames) {
      run.frame();
      if (run.frames() % 60 == 0) samples.push_back(sample(run));
      if (run.frames() % 3600 == 0) progress.show(run);
    }
  }
  if (run.frames() % 60 != 0) samples.push_back(sample(run));

  char title[128];
  std::snprintf(title, sizeof title, "Balance and cars sold: the autopilot (seed %llu), %g minutes",
                static_cast<unsigned long long>(options.seed), options.minutes);
  const std::filesystem::path csv = options.out / "balance.csv";
  const std::filesystem::path png = options.out / "balance.png";
  const std::filesystem::path milestones = options.out / "milestones.csv";
  const std::filesystem::path hires = options.out / "hires.csv";
  std::vector<double> purchases;
  for (const Tally::Purchase& p : run.tally().purchases())
    purchases.push_back(p.gameSeconds);
  for (const Tally::Opening& o : run.tally().openings())
    purchases.push_back(o.gameSeconds);
  const std::vector<HireIncome> incomes = incomeAroundHires(samples, run.tally());
  for (const std::string& problem :
       {writeBalanceCsv(samples, csv), writeMilestones(run.tally(), milestones),
        writeHires(incomes, hires), drawBalance(samples, purchases, title, png)})
    if (!problem.empty()) {
      err << "gearyard: " << problem << "\n";
      return 1;
    }
  out << "gearyard: " << run.tally().carsSold() << " cars sold, " << run.tally().repairs()
      << " repaired, " << run.tally().paintJobs() << " painted, balance " << run.tally().money()
      << " after " << options.minutes << " minutes; wrote " << csv.string() << ", " << png.string()
      << ", " << milestones.string() << " and " << hires.string() << "\n";
  std::vector<PacingEvent> events;
  for (const Tally::Purchase& p : run.tally().purchases())
    events.push_back({p.name, p.gameSeconds});
  for (const Tally::Opening& o : run.tally().openings())
    events.push_back({o.name, o.gameSeconds});
  out << "gearyard: " << tutorialMinutes(run.tally()) << "\n";
  out << "gearyard: " << showcaseLine(run.tally()) << "\n";
  out << "gearyard: " << pacingLine(pacingOf(samples, std::move(events), incomes), options.policy)
      << "\n";
  return 0;
}

}  // namespace gy
