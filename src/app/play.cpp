#include "app/play.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

// [SECTION] The store

GameStore::GameStore(const std::optional<std::filesystem::path>& save) {
  if (!save) {
    store_ = std::make_unique<prefs::MemoryStore>(keyTable());
    where_ = "a fresh temporary store";
    return;
  }
  auto file = std::make_unique<prefs::SqliteStore>(keyTable(), *save);
  // Taken before the move, since store_ owns the object afterwards. With the in-memory store file_
  // stays null, which is how finish() knows there is nothing to write.
  file_ = file.get();
  store_ = std::move(file);
  where_ = "the save " + save->string();
}

GameStore::~GameStore() = default;

bool GameStore::finish(std::ostream& err) {
  if (file_ == nullptr) return true;
  // Commits before asking about failures, so that a failure of this very commit counts too.
  file_->commit();
  if (!file_->commitsFailed()) return true;
  err << "gearyard: the save " << file_->path().string() << " could not be written during play; "
      << (file_->pendingWrites() == 0 ? "everything was written in the end"
                                      : "the last changes are not saved")
      << "\n";
  return false;
}

// [SECTION] A headless run

HeadlessRun::HeadlessRun(Scene& scene, const prefs::Store& store,
                         std::optional<std::uint64_t> autopilotSeed, Policy policy)
    : scene_(scene),
      bot_(autopilotSeed ? std::make_unique<Autopilot>(*autopilotSeed, policy) : nullptr),
      tally_(store) {}

void HeadlessRun::frame() {
  if (bot_) bot_->beforeFrame(scene_);
  scene_.runFrame(kFrameTime);
  tally_.observe(scene_);
  ++frames_;
}

double HeadlessRun::gameSeconds() const {
  // Derived from the whole frame count rather than by adding up 1/60 s floats, so no rounding
  // error builds up: 36000 frames are exactly 600 s.
  return static_cast<double>(frames_) / 60.0;
}

std::string HeadlessRun::activity() const {
  return bot_ ? bot_->activity() : std::string();
}

void ProgressLine::show(const HeadlessRun& run) {
  const Tally& t = run.tally();
  char line[160];
  std::snprintf(line, sizeof line, "minute %ld: %d cars built, %d sold, balance %d",
                std::lround(run.gameSeconds() / 60.0), t.carsBuilt(), t.carsSold(), t.money());
  std::string text = line;
  if (t.repairs() > 0) text += ", " + std::to_string(t.repairs()) + " wrecks repaired";
  if (t.paintJobs() > 0) text += ", " + std::to_string(t.paintJobs()) + " cars painted";
  if (const std::string doing = run.activity(); !doing.empty()) text += "; autopilot: " + doing;
  // Appends the events from index `shown` on and then moves `shown` to the end, so an event
  // appears on one line and not again on the next. The first new one brings the verb, later ones a
  // comma. An event at 299 s is floored to minute 4.
  auto list = [&](const auto& events, std::size_t& shown, const char* verb) {
    for (std::size_t i = shown; i < events.size(); ++i) {
      text += i == shown ? std::string("; ") + verb + " " : ", ";
      text += events[i].name + " (minute " +
              std::to_string(static_cast<long>(std::floor(events[i].gameSeconds / 60.0))) + ")";
    }
    shown = events.size();
  };
  list(t.purchases(), purchasesShown_, "bought");
  list(t.openings(), openingsShown_, "opened");
  if (inPlace_) {
    out_ << '\r' << text << "\x1b[K" << std::flush;  // the rest of a longer previous line erased
    open_ = true;
  } else {
    out_ << text << '\n' << std::flush;
  }
}

void ProgressLine::end() {
  if (open_) out_ << '\n';
  open_ = false;
}

// [SECTION] Headless play

namespace {

void printResult(std::ostream& out, const HeadlessRun& run, double wallSeconds) {
  const Tally& t = run.tally();
  char line[256];
  std::snprintf(line, sizeof line,
                "{\"game_seconds\": %.2f, \"cars_built\": %d, \"cars_sold\": %d, "
                "\"cars_repaired\": %d, \"paint_jobs\": %d, \"money\": %d, \"frames\": %ld, "
                "\"wall_seconds\": %.3f}",
                run.gameSeconds(), t.carsBuilt(), t.carsSold(), t.repairs(), t.paintJobs(),
                t.money(), run.frames(), wallSeconds);
  out << line << '\n';
}

}  // namespace

int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  GameStore store(options.save);
  auto scene =
      loadWorld(options.scene.value_or(defaultSceneFile()), store.store(), Screen::kDefaultSize);
  scene->log().setEcho(true);  // the game's debug log goes to stderr while playing
  HeadlessRun run(*scene, store.store(), options.autopilotSeed);

  const long frames = std::lround(options.seconds * 60.0);
  const auto start = std::chrono::steady_clock::now();
  {
    // The block ends the progress line's life before printResult runs: its destructor writes the
    // newline that keeps the JSON off a line updated in place.
    ProgressLine progress(out, options.progressInPlace);
    while (run.frames() < frames) {
      run.frame();
      if (run.frames() % 3600 == 0) progress.show(run);
    }
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  printResult(out, run, wall.count());

  // Called before the autopilot check, whose early return would otherwise leave the last writes
  // uncommitted and a failed save unreported.
  const bool saved = store.finish(err);
  if (options.autopilotSeed && run.tally().carsSold() == 0) {
    err << "gearyard: the autopilot sold no car in " << run.gameSeconds() << " s of game time\n";
    return 1;
  }
  return saved ? 0 : 1;
}

}  // namespace gy
