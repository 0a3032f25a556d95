// gearyard: the game.
//
//   gearyard [--save FILE | --fresh] [--scene FILE] [--seconds S]
//       plays on the player's save (or FILE, or a fresh temporary store) in a window; without a
//       display, or with --seconds, headless for S seconds of game time (10 by default)
//   gearyard scenario SCRIPT.json [--scene FILE] [--save FILE]
//       runs a scripted headless scenario (see the README)
//   gearyard screenshot OUT.png [--frames N] [--size WxH] [--scenario SCRIPT] [--scene FILE]
//       renders the game offscreen from a fresh store and writes a PNG

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario.hpp"
#include "app/world.hpp"
#ifdef GEARYARD_WINDOW
#include "app/window.hpp"
#endif
#include "game/state/keys.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/save_path.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store.hpp"
#include "platform/scenefile/scenefile.hpp"

namespace {

constexpr const char* kUsage =
    "usage: gearyard [--save FILE | --fresh] [--scene FILE] [--seconds S]\n"
    "       gearyard scenario SCRIPT.json [--scene FILE] [--save FILE]\n"
    "       gearyard screenshot OUT.png [--frames N] [--size WxH] [--scenario SCRIPT] [--scene "
    "FILE]\n";

struct Args {
  std::vector<std::string_view> positional;
  std::optional<std::filesystem::path> save;
  std::optional<std::filesystem::path> scene;
  bool fresh = false;
  std::optional<double> seconds;
  std::optional<std::string> frames, size, scenario;  // the screenshot's, checked there
};

std::optional<Args> parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--frames" || arg == "--size" || arg == "--scenario") {
      auto v = value();
      if (!v || v->empty()) {
        std::cerr << "gearyard: " << arg << " needs a value\n" << kUsage;
        return std::nullopt;
      }
      (arg == "--frames" ? a.frames : arg == "--size" ? a.size : a.scenario) = std::string(*v);
    } else if (arg == "--save" || arg == "--scene" || arg == "--seconds") {
      auto v = value();
      if (!v) {
        std::cerr << "gearyard: " << arg << " needs a value\n" << kUsage;
        return std::nullopt;
      }
      if (v->empty()) {
        std::cerr << "gearyard: " << arg << " needs "
                  << (arg == "--seconds" ? "a number" : "a file name") << ", got an empty one\n"
                  << kUsage;
        return std::nullopt;
      }
      if (arg == "--save") a.save = std::filesystem::path(*v);
      if (arg == "--scene") a.scene = std::filesystem::path(*v);
      if (arg == "--seconds") {
        const std::string text(*v);
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size() || !(seconds >= 0.0 && seconds <= 86400.0)) {
          std::cerr << "gearyard: --seconds takes a number of seconds from 0 to 86400, got "
                    << text.substr(0, 40) << "\n";
          return std::nullopt;
        }
        a.seconds = seconds;
      }
    } else if (arg == "--fresh") {
      a.fresh = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "gearyard: unknown option " << arg << "\n" << kUsage;
      return std::nullopt;
    } else {
      a.positional.push_back(arg);
    }
  }
  return a;
}

// Whether this run opens a window: a build with one, a display, and no --seconds.
bool inWindow(const Args& a) {
#ifdef GEARYARD_WINDOW
  return !a.seconds && gy::windowAvailable();
#else
  (void)a;
  return false;
#endif
}

// Play on the chosen store: in a window until it is closed, or headless for a while.
int play(const Args& a) {
  std::unique_ptr<gy::prefs::Store> store;
  gy::prefs::SqliteStore* save = nullptr;  // the store, when it is a save file
  std::string where;
  if (a.fresh) {
    store = std::make_unique<gy::prefs::MemoryStore>(gy::keyTable());
    where = "a fresh temporary store";
  } else {
    const std::filesystem::path path = a.save ? *a.save : gy::prefs::defaultSavePath();
    auto file = std::make_unique<gy::prefs::SqliteStore>(gy::keyTable(), path);
    save = file.get();
    store = std::move(file);
    where = "the save " + path.string();
  }
  const std::filesystem::path sceneFile = a.scene ? *a.scene : gy::defaultSceneFile();
  auto scene = gy::loadWorld(sceneFile, *store, gy::Screen::kDefaultSize);
  scene->log().setEcho(true);  // the game's debug log goes to stderr while playing
  if (inWindow(a)) {
#ifdef GEARYARD_WINDOW
    gy::playInWindow(*scene);
#endif
  } else {
    const double seconds = a.seconds.value_or(10.0);
    const long frames = static_cast<long>(seconds * 60.0);
    for (long i = 0; i < frames; ++i)
      scene->runFrame(1.0f / 60.0f);
    std::cout << "gearyard: " << (a.seconds ? "" : "no display to open a window on; ") << "ran "
              << sceneFile.string() << " headless for " << seconds << " s of game time ("
              << scene->nodeCount() << " nodes) on " << where << ".\n";
  }
  // A save that stopped being written during play ends the run in an error, even if it
  // recovered: the player was told once, when it started; the exit code says it again.
  if (save != nullptr) {
    save->commit();
    if (save->commitsFailed()) {
      std::cerr << "gearyard: the save " << save->path() << " could not be written during play; "
                << (save->pendingWrites() == 0 ? "everything was written in the end"
                                               : "the last changes are not saved")
                << "\n";
      return 1;
    }
  }
  return 0;
}

// A whole number within [lo, hi] written in full, or nullopt.
[[maybe_unused]] std::optional<long> wholeNumber(const std::string& text, long lo, long hi) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

int shoot(const Args& a) {
  if (a.positional.size() != 2 || a.save || a.fresh || a.seconds) {
    std::cerr << kUsage;
    return 2;
  }
#ifdef GEARYARD_WINDOW
  gy::ScreenshotOptions s;
  s.out = std::string(a.positional[1]);
  s.scene = a.scene;
  if (a.scenario) s.scenario = std::filesystem::path(*a.scenario);
  if (a.frames) {
    const auto n = wholeNumber(*a.frames, 0, 5'184'000);
    if (!n) {
      std::cerr << "gearyard: --frames takes a whole number from 0 to 5184000, got "
                << a.frames->substr(0, 40) << "\n";
      return 2;
    }
    s.frames = *n;
  }
  if (a.size) {
    const std::size_t x = a.size->find('x');
    const auto w = x == std::string::npos ? std::nullopt : wholeNumber(a.size->substr(0, x), 16, 8192);
    const auto h = x == std::string::npos ? std::nullopt : wholeNumber(a.size->substr(x + 1), 16, 8192);
    if (!w || !h) {
      std::cerr << "gearyard: --size takes WIDTHxHEIGHT in pixels, each from 16 to 8192, got "
                << a.size->substr(0, 40) << "\n";
      return 2;
    }
    s.size = {int(*w), int(*h)};
  }
  return gy::screenshot(s, std::cout, std::cerr);
#else
  std::cerr << "gearyard: this build is headless: it has no renderer for screenshots\n";
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = parse(argc, argv);
  if (!args) return 2;
  try {
    if (!args->positional.empty() && args->positional[0] == "scenario") {
      if (args->positional.size() != 2 || args->fresh) {
        std::cerr << kUsage;
        return 2;
      }
      gy::ScenarioOptions options;
      options.script = args->positional[1];
      options.scene = args->scene;
      options.save = args->save;
      return gy::runScenario(options, std::cout, std::cerr);
    }
    if (!args->positional.empty() && args->positional[0] == "screenshot") return shoot(*args);
    if (args->frames || args->size || args->scenario) {
      std::cerr << "gearyard: --frames, --size and --scenario go with screenshot\n" << kUsage;
      return 2;
    }
    if (!args->positional.empty() || (args->fresh && args->save)) {
      std::cerr << kUsage;
      return 2;
    }
    return play(*args);
  } catch (const std::exception& e) {
    // Scene files and the store say what went wrong, naming the file; nothing else throws here.
    std::cerr << "gearyard: " << e.what() << "\n";
  }
  return 1;
}
