// gearyard: the game. `gearyard --help` and `gearyard MODE --help` list the options.
//
//   gearyard [--save FILE | --fresh] [--scene FILE] [--seconds S]
//       plays on the player's save (or FILE, or a fresh temporary store) in a window; without a
//       display, or with --seconds, headless for S seconds of game time (10 by default)
//   gearyard play --headless [--minutes M] [--save FILE | --fresh] [--autopilot] [--seed N]
//       plays headless as fast as the machine allows and reports what came of it
//   gearyard scenario SCRIPT.json [--scene FILE] [--save FILE]
//       runs a scripted headless scenario (see the README)
//   gearyard screenshot OUT.png [--frames N] [--size WxH] [--scenario SCRIPT] [--scene FILE]
//       renders the game offscreen from a fresh store and writes a PNG
//   gearyard balance [--minutes M] [--seed N] [--policy cheapest|income] [--out DIR]
//       the autopilot plays a fresh game; the balance over game time goes to DIR
//   gearyard icons DIR [--scene FILE]
//       draws the web page's home-screen and tab icons from the factory into DIR
//   gearyard sounds DIR
//       writes each of the game's sound effects as DIR/NAME.wav

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/balance.hpp"
#include "app/desktop/icons.hpp"
#include "app/desktop/window.hpp"
#include "app/play.hpp"
#include "app/probe.hpp"
#include "app/scenario.hpp"
#include "app/sound.hpp"
#include "app/world.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/save_path.hpp"

namespace {

using Path = std::filesystem::path;

// [SECTION] Option values: each checked in full, with a message that says what is expected

CLI::ValidationError refused(const std::string& option, const std::string& expected,
                             const std::string& got) {
  return CLI::ValidationError(option + " takes " + expected + ", got " + got.substr(0, 40));
}

Path fileName(const std::string& option, const std::string& v) {
  if (v.empty()) throw CLI::ValidationError(option + " needs a file name, got an empty one");
  return v;
}

double number(const std::string& option, const std::string& v, long hi, const char* unit) {
  char* end = nullptr;
  const double n = std::strtod(v.c_str(), &end);
  if (v.empty() || end != v.c_str() + v.size() || !(n >= 0.0 && n <= double(hi)))
    throw refused(option, std::string("a number of ") + unit + " from 0 to " + std::to_string(hi),
                  v);
  return n;
}

// A whole number within [lo, hi] written in full, or nullopt.
std::optional<long> wholeNumber(const std::string& v, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || end != v.c_str() + v.size() || errno != 0 || n < lo || n > hi)
    return std::nullopt;
  return n;
}

long whole(const std::string& option, const std::string& v, long lo, long hi) {
  const auto n = wholeNumber(v, lo, hi);
  if (!n)
    throw refused(option, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                  v);
  return *n;
}

std::uint64_t seed(const std::string& option, const std::string& v) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
  if (v.empty() || v[0] < '0' || v[0] > '9' || end != v.c_str() + v.size() || errno != 0)
    throw refused(option, "a whole number from 0 to 18446744073709551615", v);
  return n;
}

gy::Policy policy(const std::string& option, const std::string& v) {
  if (const auto p = gy::policyNamed(v)) return *p;
  throw refused(option, "cheapest or income", v);
}

glm::ivec2 pictureSize(const std::string& option, const std::string& v) {
  const std::size_t x = v.find('x');
  const auto w = x == std::string::npos ? std::nullopt : wholeNumber(v.substr(0, x), 16, 8192);
  const auto h = x == std::string::npos ? std::nullopt : wholeNumber(v.substr(x + 1), 16, 8192);
  if (!w || !h) throw refused(option, "WIDTHxHEIGHT in pixels, each from 16 to 8192", v);
  return {int(*w), int(*h)};
}

// An option whose text `parse` checks and converts (throwing the message to show).
template <class T, class Parse>
CLI::Option* checked(CLI::App& app, const std::string& name, T& into, Parse parse,
                     const std::string& help, const std::string& type) {
  return app
      .add_option_function<std::string>(
          name, [&into, parse, name](const std::string& v) { into = parse(name, v); }, help)
      ->type_name(type);
}

// [SECTION] The modes

struct WindowArgs {
  std::optional<Path> save, scene;
  bool fresh = false;
  std::optional<double> seconds;
};

struct HeadlessArgs {
  bool headless = false;
  double minutes = 10.0;
  bool autopilot = false;
  std::uint64_t seed = 1;
};

// The save a game plays on: FILE, none (a fresh temporary store), or the player's own.
std::optional<Path> chosenSave(const WindowArgs& a) {
  if (a.fresh) return std::nullopt;
  return a.save ? *a.save : gy::prefs::defaultSavePath();
}

bool progressInPlace() {
  return isatty(STDOUT_FILENO) == 1;
}

int playHeadless(const WindowArgs& a, double seconds, std::optional<std::uint64_t> autopilot) {
  gy::PlayOptions o;
  o.seconds = seconds;
  o.save = chosenSave(a);
  o.scene = a.scene;
  o.autopilotSeed = autopilot;
  o.progressInPlace = progressInPlace();
  return gy::playHeadless(o, std::cout, std::cerr);
}

// In a window until it is closed; headless with --seconds or where no window can open.
int play(const WindowArgs& a) {
#ifdef GEARYARD_WINDOW
  if (!a.seconds && gy::windowAvailable()) {
    gy::GameStore store(chosenSave(a));
    auto scene = gy::loadWorld(a.scene.value_or(gy::defaultSceneFile()), store.store(),
                               gy::Screen::kDefaultSize, gy::speakers());
    scene->log().setEcho(true);  // the game's debug log goes to stderr while playing
    gy::playInWindow(*scene);
    return store.finish(std::cerr) ? 0 : 1;
  }
#endif
  if (!a.seconds)
    std::cerr << "gearyard: no display to open a window on; playing 10 s of game time headless "
                 "(gearyard play --headless --help tells more)\n";
  return playHeadless(a, a.seconds.value_or(10.0), std::nullopt);
}

void addStoreOptions(CLI::App& app, WindowArgs& a) {
  auto* save = checked(app, "--save", a.save, fileName, "play on this save file", "FILE");
  app.add_flag("--fresh", a.fresh, "play on a fresh temporary store that keeps nothing")
      ->excludes(save);
  checked(app, "--scene", a.scene, fileName, "a scene file instead of the game's own", "FILE");
}

// Every mode's options, filled by the parse.
struct Options {
  WindowArgs window;  // given before any mode: the window's
  WindowArgs play;
  HeadlessArgs headless;
  gy::ScenarioOptions scenario;
  gy::ScreenshotOptions shot;
  gy::BalanceOptions balance;
  gy::IconOptions icons;
  std::filesystem::path soundsDir;
};

// [SECTION] The modes, one function each

int runWindow(Options& o) {
  return play(o.window);
}

int runPlay(Options& o) {
  if (!o.headless.headless) return play(o.play);
  return playHeadless(o.play, o.headless.minutes * 60.0,
                      o.headless.autopilot ? std::optional(o.headless.seed) : std::nullopt);
}

int runScenario(Options& o) {
  return gy::runScenario(o.scenario, std::cout, std::cerr);
}

int runScreenshot([[maybe_unused]] Options& o) {
#ifdef GEARYARD_WINDOW
  return gy::screenshot(o.shot, std::cout, std::cerr);
#else
  std::cerr << "gearyard: this build is headless: it has no renderer for screenshots\n";
  return 2;
#endif
}

int runIcons([[maybe_unused]] Options& o) {
#ifdef GEARYARD_WINDOW
  return gy::writeIcons(o.icons, std::cout, std::cerr);
#else
  std::cerr << "gearyard: this build is headless: it has no renderer for icons\n";
  return 2;
#endif
}

int runBalance(Options& o) {
  o.balance.progressInPlace = progressInPlace();
  return gy::balanceReport(o.balance, std::cout, std::cerr);
}

int runProbe(Options& /*o*/) {
  std::cout << gy::engineProbe() << "\n";
  return 0;
}

int runSounds(Options& o) {
  return gy::writeSoundFiles(o.soundsDir, gy::audio::soundFileBeside(gy::defaultSceneFile()),
                             std::cout, std::cerr);
}

// [SECTION] The option table

// One mode: its name on the command line, what `--help` says of it, its options and its run.
struct Mode {
  const char* name;
  const char* description;
  void (*options)(CLI::App& mode, Options& o);
  int (*run)(Options& o);
};

double minutes(const std::string& option, const std::string& v) {
  return number(option, v, 1440, "minutes");
}

void windowOptions(CLI::App& app, Options& o) {
  addStoreOptions(app, o.window);
  checked(
      app, "--seconds", o.window.seconds,
      [](const std::string& n, const std::string& v) { return number(n, v, 86400, "seconds"); },
      "play headless for S seconds of game time instead", "S");
}

void playOptions(CLI::App& mode, Options& o) {
  auto* headlessFlag = mode.add_flag("--headless", o.headless.headless, "play without a window");
  addStoreOptions(mode, o.play);
  checked(mode, "--minutes", o.headless.minutes, minutes,
          "game minutes to play headless (10 by default)", "M")
      ->needs(headlessFlag);
  auto* autopilotFlag = mode.add_flag("--autopilot", o.headless.autopilot,
                                      "the autopilot plays (exit code 1 when it sold no car)")
                            ->needs(headlessFlag);
  checked(mode, "--seed", o.headless.seed, seed, "the autopilot's seed (1 by default)", "N")
      ->needs(autopilotFlag);
}

void scenarioOptions(CLI::App& mode, Options& o) {
  mode.add_option("SCRIPT", o.scenario.script, "the script, a JSON array of steps")->required();
  checked(mode, "--scene", o.scenario.scene, fileName, "the scene {\"load\": null} loads", "FILE");
  checked(mode, "--save", o.scenario.save, fileName,
          "play on this save file instead of a fresh in-memory store", "FILE");
}

void iconsOptions(CLI::App& mode, Options& o) {
  mode.add_option("DIR", o.icons.dir, "the folder to write the PNGs into")->required();
  checked(mode, "--scene", o.icons.scene, fileName, "a scene file instead of the game's own",
          "FILE");
}

void screenshotOptions(CLI::App& mode, Options& o) {
  mode.add_option("OUT", o.shot.out, "the PNG to write")->required();
  checked(
      mode, "--frames", o.shot.frames,
      [](const std::string& n, const std::string& v) { return whole(n, v, 0, 5'184'000); },
      "frames of 1/60 s played before the picture (60 by default)", "N");
  checked(mode, "--size", o.shot.size, pictureSize,
          "the picture's size in pixels (540x960 by default)", "WxH");
  checked(mode, "--scenario", o.shot.scenario, fileName, "a script run first", "SCRIPT");
  checked(mode, "--scene", o.shot.scene, fileName, "a scene file instead of the game's own",
          "FILE");
}

void balanceOptions(CLI::App& mode, Options& o) {
  checked(mode, "--minutes", o.balance.minutes, minutes, "game minutes to play (30 by default)",
          "M");
  checked(mode, "--seed", o.balance.seed, seed, "the autopilot's seed (1 by default)", "N");
  checked(mode, "--policy", o.balance.policy, policy,
          "how the autopilot spends: the cheapest first (the default), or what raises the income "
          "most for its price",
          "cheapest|income");
  checked(mode, "--out", o.balance.out, fileName, "the folder for the files (./balance)", "DIR");
}

void soundsOptions(CLI::App& mode, Options& o) {
  mode.add_option("DIR", o.soundsDir, "the folder for the files")->required();
}

void noOptions(CLI::App& /*mode*/, Options& /*o*/) {}

const Mode kModes[] = {
    {"play",
     "Play in a window, or headless as fast as the machine allows: one progress line per game "
     "minute, then one JSON line of what came of it",
     playOptions, runPlay},
    {"scenario", "Run a scripted headless scenario (see the README)", scenarioOptions, runScenario},
    {"screenshot", "Render a fresh game offscreen and write a PNG (no display needed)",
     screenshotOptions, runScreenshot},
    {"icons",
     "Draw the web page's icons (home screen, maskable, touch icon, favicon) from the factory "
     "into DIR (no display needed)",
     iconsOptions, runIcons},
    {"balance",
     "The autopilot plays a fresh game headless; writes DIR/balance.csv, DIR/balance.png and "
     "DIR/milestones.csv",
     balanceOptions, runBalance},
    {"probe",
     "Print one JSON line of what the engine computes for a fixed little scene (physics and "
     "navigation), to hold two builds of the game against each other",
     noOptions, runProbe},
    {"sounds", "Write each of the game's sound effects as DIR/NAME.wav (16-bit mono)",
     soundsOptions, runSounds},
};

// The mode the command line named, or null for the window.
const Mode* parsedMode(const CLI::App& app) {
  for (const Mode& m : kModes)
    if (app.got_subcommand(m.name)) return &m;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Gearyard, a car factory game. With no mode it plays in a window on your save.",
               "gearyard");
  app.require_subcommand(0, 1);
  Options options;
  windowOptions(app, options);
  for (const Mode& m : kModes)
    m.options(*app.add_subcommand(m.name, m.description), options);

  try {
    app.parse(argc, argv);
    const WindowArgs& w = options.window;
    if (!app.get_subcommands().empty() && (w.save || w.scene || w.fresh || w.seconds))
      throw CLI::ValidationError(
          "--save, --fresh, --scene and --seconds before a mode are the window's; a mode's own "
          "options go after its name");
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    const auto modes = app.get_subcommands();
    const std::string mode = modes.empty() ? "" : " " + modes.front()->get_name();
    std::cerr << "gearyard" << mode << ": " << e.what() << "\n"
              << "(gearyard" << mode << " --help lists the options)\n";
    return 2;
  }

  try {
    const Mode* mode = parsedMode(app);
    return mode ? mode->run(options) : runWindow(options);
  } catch (const std::exception& e) {
    // Scene files and the store say what went wrong, naming the file; nothing else throws here.
    std::cerr << "gearyard: " << e.what() << "\n";
  }
  return 1;
}
