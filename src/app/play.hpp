#pragma once
// Playing the game: the store a game plays on, and headless play, which runs the game at fixed
// 1/60 s frames as fast as the machine allows (with the autopilot at the pointer, or nobody) and
// reports what came of it: one progress line per game minute, then one JSON line
//
//   {"game_seconds": 600, "cars_built": 12, "cars_sold": 11, "money": 2650, "frames": 36000,
//    "wall_seconds": 0.84}
//
// (on one line). The same scene, store and seed give the same line but for wall_seconds.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/autopilot/autopilot.hpp"
#include "app/tally.hpp"

namespace gy {

class Scene;
namespace prefs {
class Store;
class SqliteStore;
}  // namespace prefs

// The store a game plays on: a save file, or a fresh in-memory store that keeps nothing.
class GameStore {
 public:
  // Opens the save (nullopt: a fresh in-memory store). Throws, naming the save, when it cannot be
  // read or is in use.
  explicit GameStore(const std::optional<std::filesystem::path>& save);
  ~GameStore();

  prefs::Store& store() { return *store_; }
  // "the save FILE" or "a fresh temporary store", for messages.
  const std::string& where() const { return where_; }
  // Commits the last frame's writes. False, after saying so on `err`, when the save could not be
  // written at some point of the run, even if it recovered since: the player was told once, when
  // it started, and the exit code says it again.
  bool finish(std::ostream& err);

 private:
  std::unique_ptr<prefs::Store> store_;
  prefs::SqliteStore* file_ = nullptr;
  std::string where_;
};

// A game played headless one frame at a time: the autopilot (when there is one) queues its
// pointer events, the frame runs, the tally reads the state.
class HeadlessRun {
 public:
  HeadlessRun(Scene& scene, const prefs::Store& store, std::optional<std::uint64_t> autopilotSeed,
              Policy policy = Policy::Cheapest);

  void frame();
  static constexpr float kFrameTime = 1.0f / 60.0f;

  const Tally& tally() const { return tally_; }
  long frames() const { return frames_; }
  double gameSeconds() const;
  // The autopilot's activity, or empty without one.
  std::string activity() const;

 private:
  Scene& scene_;
  std::unique_ptr<Autopilot> bot_;
  Tally tally_;
  long frames_ = 0;
};

// One line per game minute: updated in place on a terminal, plain lines otherwise. It ends with
// the purchases made and the zones opened since the previous line, each at the game clock's
// minute it happened in (minute 4 from 4:00 to 4:59):
//
//   minute 5: 7 cars built, 6 sold, balance 1450; autopilot: loading tires; bought speed +1
//   (minute 4), tires level 2 (minute 4); opened parking space 2 (minute 4)
//
// (on one line).
class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool inPlace) : out_(out), inPlace_(inPlace) {}
  ~ProgressLine() { end(); }
  void show(const HeadlessRun& run);
  // Ends the line being updated in place, so what follows starts on its own line.
  void end();

 private:
  std::ostream& out_;
  bool inPlace_;
  bool open_ = false;
  std::size_t purchasesShown_ = 0;  // the tally's purchases already on a line
  std::size_t openingsShown_ = 0;   // and its openings
};

struct PlayOptions {
  double seconds = 600.0;                      // game time to play
  std::optional<std::filesystem::path> save;   // nullopt: a fresh in-memory store
  std::optional<std::uint64_t> autopilotSeed;  // plays with the autopilot, of that seed
  std::optional<std::filesystem::path> scene;  // instead of the game's own
  bool progressInPlace = false;                // the output is a terminal
};

// Exit code 0; 1 when the save could not be written, or when the autopilot played and sold
// nothing. Throws when the scene or the save cannot be read (the message names the file).
int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gy
