// gearyard: the game.
//
//   gearyard [--save FILE | --fresh] [--scene FILE] [--seconds S]
//       plays on the player's save (or FILE, or a fresh temporary store)
//   gearyard scenario SCRIPT.json [--scene FILE] [--save FILE]
//       runs a scripted headless scenario (see the README)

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
#include "game/state/keys.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/save_path.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store.hpp"
#include "platform/scenefile/scenefile.hpp"

namespace {

constexpr const char* kUsage =
    "usage: gearyard [--save FILE | --fresh] [--scene FILE] [--seconds S]\n"
    "       gearyard scenario SCRIPT.json [--scene FILE] [--save FILE]\n";

struct Args {
  std::vector<std::string_view> positional;
  std::optional<std::filesystem::path> save;
  std::optional<std::filesystem::path> scene;
  bool fresh = false;
  double seconds = 10.0;
};

std::optional<Args> parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--save" || arg == "--scene" || arg == "--seconds") {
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

// Play. The window is not part of this build yet, so the game runs its scene headless for a
// while on the chosen store, and says so.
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
  const long frames = static_cast<long>(a.seconds * 60.0);
  for (long i = 0; i < frames; ++i)
    scene->runFrame(1.0f / 60.0f);
  std::cout << "gearyard: this build has no game window yet; it ran " << sceneFile.string()
            << " headless for " << a.seconds << " s of game time (" << scene->nodeCount()
            << " nodes) on " << where << ".\n"
            << "gearyard: try the scenario runner: gearyard scenario SCRIPT.json (see README)\n";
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
