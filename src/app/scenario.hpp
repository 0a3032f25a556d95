#pragma once
// The scenario runner: a scripted headless run of the game at 1/60 s frames, for tests and for
// anyone checking behaviour. A script is a JSON array of steps, each an object with one action
// (see the README for the list). Results are JSON lines on the output stream.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace gy {

class Scene;

struct ScenarioOptions {
  std::filesystem::path script;
  std::optional<std::filesystem::path> scene;  // replaces the game's own scene for {"load": null}
  std::optional<std::filesystem::path> save;   // a save file instead of a fresh in-memory store
  // The most frames the whole script may run (a fuzzer keeps its runs short); none by default
  // beyond each step's own limit of a day of game time.
  std::optional<long> frameBudget;
  // Called with the scene as the script left it, when every step has run (the screenshot mode
  // draws it); not called for a script that is refused.
  std::function<void(Scene&)> finished;
};

// The largest script file read (a script of many thousand steps is far smaller); a larger one, and
// anything but a regular file (a folder, /dev/zero, a pipe), is refused before it is read.
inline constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t{64} << 20;

// Exit codes: 0 when every expectation held, 1 when one failed, 2 for a bad script (the message
// names the step and the problem).
int runScenario(const ScenarioOptions& options, std::ostream& out, std::ostream& err);
// The same for a script's text; options.script names it in messages and is where relative scene
// files are looked for.
int runScenarioText(std::string_view text, const ScenarioOptions& options, std::ostream& out,
                    std::ostream& err);

}  // namespace gy
