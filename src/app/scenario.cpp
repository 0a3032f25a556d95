#include "app/scenario.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/selector.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/scenefile/values.hpp"

namespace gy {
namespace {

using nlohmann::json;
constexpr float kFrame = 1.0f / 60.0f;

// What a script may ask for: a day of game time at most, JSON a few levels deep.
constexpr double kMaxSeconds = 24.0 * 60.0 * 60.0;
// The same day as kMaxSeconds at 60 frames a second: 5184000 frames.
constexpr std::int64_t kMaxFrames = 24 * 60 * 60 * 60;
constexpr int kMaxScriptDepth = 32;

// A value as the script wrote it, cut short when long.
std::string shortDump(const json& v) {
  std::string s = v.dump();
  if (s.size() > 60) s = s.substr(0, 60) + "...";
  return s;
}

// A number that fits a float and the world (positions, screen points, field values).
float worldNumber(const json& v, const char* what) {
  if (!v.is_number() || !(std::abs(v.get<double>()) <= kMaxWorldValue))
    throw ScriptError(std::string(what) + " takes numbers within 1e6 of zero, got " + shortDump(v));
  return v.get<float>();
}

// Floats compare within 1e-4, arrays element by element; "#name" matches a node named "name".
bool matches(const json& expected, const json& actual) {
  // Whole numbers and floats mix freely here: an expected 2 matches an actual 2.00005, but not
  // 2.001.
  if (expected.is_number() && actual.is_number())
    return std::abs(expected.get<double>() - actual.get<double>()) <= 1e-4;
  if (expected.is_array() && actual.is_array()) {
    // The sizes are compared first because the loop below indexes both arrays by the length of the
    // expected one.
    if (expected.size() != actual.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!matches(expected[i], actual[i])) return false;
    return true;
  }
  if (expected.is_string() && actual.is_string()) {
    const auto& e = expected.get_ref<const std::string&>();
    return e == actual.get_ref<const std::string&>() ||
           (!e.empty() && e[0] == '#' && e.substr(1) == actual.get_ref<const std::string&>());
  }
  // Booleans, nulls, objects and values of differing types must be equal exactly; a number doesn't
  // match its text.
  return expected == actual;
}

class Runner {
 public:
  Runner(const ScenarioOptions& options, std::ostream& out)
      : options_(options), out_(out), store_(openStore(options)) {}

  void run(const json& script) {
    if (!script.is_array()) throw ScriptError("the script must be a JSON array of steps");
    for (std::size_t i = 0; i < script.size(); ++i) {
      // Counted from 1 and set before the step runs, so an exception thrown in it is reported
      // under the right number.
      stepIndex_ = i + 1;
      step(script[i]);
    }
  }
  bool failed() const { return failed_; }
  std::size_t stepIndex() const { return stepIndex_; }
  template <class F>
  void finish(F&& done) {
    // Goes through scene(), so the callback gets the game's scene even when the script loaded
    // none.
    done(scene());
  }

 private:
  static std::unique_ptr<prefs::Store> openStore(const ScenarioOptions& options) {
    if (options.save) return std::make_unique<prefs::SqliteStore>(keyTable(), *options.save);
    return std::make_unique<prefs::MemoryStore>(keyTable());
  }

  Scene& scene() {
    // A default json is null, which load takes as the request for the game's own scene.
    if (!scene_) load(json());
    return *scene_;
  }

  // Each step holds one action; "at" goes with pointer and place, "timeout" with until.
  void step(const json& s) {
    if (!s.is_object()) throw ScriptError("a step is an object with one action");
    static const char* const kActions[] = {"prefs", "load",  "frames", "seconds", "pointer", "call",
                                           "set",   "place", "get",    "expect",  "until"};
    std::string action;
    // Looks at every key before anything is carried out, so a step with a misspelt or surplus key
    // fails without having changed the game.
    for (const auto& [key, value] : s.items()) {
      const bool known =
          std::find(std::begin(kActions), std::end(kActions), key) != std::end(kActions);
      const bool companion = key == "at" || key == "timeout";
      if (!known && !companion) throw ScriptError("unknown action \"" + key + "\"");
      if (known && !action.empty())
        throw ScriptError("a step holds one action, this one has \"" + action + "\" and \"" + key +
                          "\"");
      if (known) action = key;
    }
    if (action.empty()) throw ScriptError("a step needs an action");
    if (s.contains("at") && action != "pointer" && action != "place")
      throw ScriptError("\"at\" goes only with pointer and place");
    if (s.contains("timeout") && action != "until")
      throw ScriptError("\"timeout\" goes only with until");

    const json& arg = s.at(action);
    if (action == "prefs") return writePrefs(arg);
    if (action == "load") return load(arg);
    if (action == "frames") return runFrames(countOf(arg, "frames"));
    if (action == "seconds") return runFrames(framesFor(numberOf(arg, "seconds")));
    if (action == "pointer") return pointer(s, arg);
    if (action == "call") return call(arg);
    if (action == "set") return set(arg);
    if (action == "place") return place(s, arg);
    if (action == "get") return get(arg);
    if (action == "expect") return expect(arg);
    return until(s, arg);
  }

  static long countOf(const json& v, const char* what) {
    // The JSON library keeps non-negative whole numbers as unsigned, so that case is tested in its
    // own type: a value beyond the signed range would turn negative if read as int64 first.
    // Numbers written with a fraction, even 60.0, are refused.
    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= kMaxFrames
                      : v.is_number_integer()
                          ? v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= kMaxFrames
                          : false;
    if (!fits)
      throw ScriptError(std::string(what) + " takes a whole number of frames from 0 to " +
                        std::to_string(kMaxFrames) + " (a day), got " + shortDump(v));
    return static_cast<long>(v.get<std::int64_t>());
  }
  static double numberOf(const json& v, const char* what) {
    if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= kMaxSeconds))
      throw ScriptError(std::string(what) +
                        " takes a number of seconds from 0 to 86400 (a day), got " + shortDump(v));
    return v.get<double>();
  }
  static long framesFor(double seconds) {
    // Rounds up so that at least the time asked for is played: 0.51 s is 30.6 frames and becomes
    // 31. The small subtraction keeps a product that lands just above a whole number by rounding
    // error from costing an extra frame.
    return static_cast<long>(std::ceil(seconds * 60.0 - 1e-6));
  }

  void runFrames(long n) {
    Scene& s = scene();
    for (long i = 0; i < n; ++i)
      frame(s);
  }
  void frame(Scene& s) {
    // The count runs across all steps of the script, and is tested before the frame is played:
    // with a budget of 100 the hundredth frame runs and the next one throws.
    if (options_.frameBudget && framesRun_ >= *options_.frameBudget)
      throw ScriptError("the script runs more than " + std::to_string(*options_.frameBudget) +
                        " frames in all");
    ++framesRun_;
    s.runFrame(kFrame);
  }

  void writePrefs(const json& values) {
    if (!values.is_object()) throw ScriptError("prefs takes an object of keys and values");
    for (const auto& [key, v] : values.items())
      writePref(*store_, key, v);
    store_->commit();
  }

  void load(const json& arg) {
    std::filesystem::path file;
    if (arg.is_null())
      file = options_.scene ? *options_.scene : defaultSceneFile();
    else if (arg.is_string())
      file = relativeToScript(arg.get<std::string>());
    else
      throw ScriptError("load takes null (the game's scene) or a file name");
    // A new scene replaces the old one; the store carries over.
    scene_.reset();
    // The old scene is gone by now. Assigning without the reset would build the new one first, and
    // for that time two scenes would share the store.
    scene_ = loadWorld(file, *store_, Screen::kDefaultSize);
  }

  // A relative scene path is tried from the current directory, then from the script's folder.
  std::filesystem::path relativeToScript(const std::string& name) const {
    const std::filesystem::path p(name);
    // For the script runs/a.json, a "b.json" missing from the current directory becomes
    // runs/b.json, which is returned without a check that it exists.
    if (p.is_absolute() || std::filesystem::exists(p)) return p;
    return options_.script.parent_path() / p;
  }

  glm::vec2 screenPoint(const json& s) {
    const json* at = s.contains("at") ? &s.at("at") : nullptr;
    if (!at || !at->is_array() || at->size() != 2)
      throw ScriptError("pointer needs \"at\": [x, y] in screen pixels");
    return {worldNumber((*at)[0], "pointer's \"at\""), worldNumber((*at)[1], "pointer's \"at\"")};
  }

  void pointer(const json& s, const json& arg) {
    // No frame is run here. Game time passes in the frames, seconds and until steps, so a press
    // held for half a second takes a "down" step, a step of 30 frames and an "up" step.
    auto& input = scene().service<Input>();
    const glm::vec2 at = screenPoint(s);
    // Anything but a string becomes empty text and ends in the error below.
    const std::string what = arg.is_string() ? arg.get<std::string>() : "";
    if (what == "down")
      input.pointerDown(at);
    else if (what == "drag")
      input.pointerMove(at);
    else if (what == "up")
      input.pointerUp(at);
    else
      throw ScriptError("pointer is \"down\", \"drag\" or \"up\"");
  }

  void call(const json& arg) {
    if (!arg.is_string()) throw ScriptError("call takes \"SELECTOR.operation\"");
    const FieldPath path = splitFieldPath(arg.get<std::string>());
    const Target t = resolveSelector(scene(), path.selector);
    if (!t.component) throw ScriptError("\"" + path.selector + "\" is a node, not a component");
    if (!t.component->call(path.field))
      throw ScriptError("\"" + path.selector + "\" has no operation \"" + path.field + "\"");
  }

  void set(const json& fields) {
    if (!fields.is_object()) throw ScriptError("set takes an object of \"SELECTOR.field\": value");
    // The JSON library iterates an object in the sorted order of its keys, not as the script wrote
    // them, so writes that depend on each other belong in separate steps.
    for (const auto& [key, value] : fields.items())
      writeField(scene(), key, value);
  }

  void place(const json& s, const json& arg) {
    // A component selector places the component's node.
    if (!arg.is_string()) throw ScriptError("place takes a selector");
    Node& n = nodeOf(resolveSelector(scene(), arg.get<std::string>()));
    if (!s.contains("at")) throw ScriptError("place needs \"at\": [x, y, z] or a selector");
    const json& at = s.at("at");
    glm::vec3 p;
    if (at.is_string()) {
      // Takes the other node's position as it is now; the placed node doesn't follow it
      // afterwards.
      p = nodeOf(resolveSelector(scene(), at.get<std::string>())).position();
    } else if (at.is_array() && at.size() == 3) {
      p = {worldNumber(at[0], "place's \"at\""), worldNumber(at[1], "place's \"at\""),
           worldNumber(at[2], "place's \"at\"")};
    } else {
      throw ScriptError("place needs \"at\": [x, y, z] or a selector");
    }
    // The physics moves a body after its node at the next step.
    n.setPosition(p);
  }

  json read(const std::string& key) { return readValue(scene(), *store_, key); }

  // Reads the current value of each key into an object. Given an object it uses the keys alone and
  // ignores the values, which lets expect and until pass their expectations straight in. A key
  // listed twice gives one entry.
  json readAll(const json& keys) {
    json values = json::object();
    if (keys.is_array()) {
      for (const json& k : keys) {
        if (!k.is_string()) throw ScriptError("get takes a list of \"SELECTOR.field\" strings");
        values[k.get<std::string>()] = read(k.get<std::string>());
      }
    } else if (keys.is_object()) {
      for (const auto& [k, v] : keys.items())
        values[k] = read(k);
    } else {
      throw ScriptError("expected a list or an object of \"SELECTOR.field\" keys");
    }
    return values;
  }

  void get(const json& keys) { out_ << json{{"get", readAll(keys)}}.dump() << "\n"; }

  // `actual` must come from readAll on the same `expected`, so that at() finds each key; a missing
  // one would throw.
  bool holds(const json& expected, const json& actual) {
    for (const auto& [k, v] : expected.items())
      if (!matches(v, actual.at(k))) return false;
    return true;
  }

  void expect(const json& expected) {
    if (!expected.is_object() || expected.empty())
      throw ScriptError("expect takes an object of \"SELECTOR.field\": value");
    const json actual = readAll(expected);
    const bool ok = holds(expected, actual);
    // Once set, the flag stays set: later expectations that hold don't clear it, and the script
    // still ends with exit code 1.
    failed_ |= !ok;
    out_ << json{{"expect", expected}, {"ok", ok}, {"actual", actual}}.dump() << "\n";
  }

  void until(const json& s, const json& expected) {
    if (!expected.is_object() || expected.empty())
      throw ScriptError("until takes an object of \"SELECTOR.field\": value");
    if (!s.contains("timeout")) throw ScriptError("until needs \"timeout\": seconds");
    const long limit = framesFor(numberOf(s.at("timeout"), "timeout"));
    Scene& sc = scene();
    long frames = 0;
    json actual = readAll(expected);
    // Tested before the first frame, so a condition that holds already costs no game time, and a
    // timeout of 0 checks just once. A timeout of 0.5 s allows 30 frames.
    while (!holds(expected, actual) && frames < limit) {
      frame(sc);
      ++frames;
      actual = readAll(expected);
    }
    // Evaluated again because the loop may have stopped for either reason: a condition met on the
    // very last allowed frame still counts as success.
    const bool ok = holds(expected, actual);
    failed_ |= !ok;
    out_ << json{{"until", expected},
                 {"ok", ok},
                 {"seconds", frames * (1.0 / 60.0)},
                 {"actual", actual}}
                .dump()
         << "\n";
  }

  // Held by reference, so the caller's options must outlive the runner.
  const ScenarioOptions& options_;
  std::ostream& out_;
  std::unique_ptr<prefs::Store> store_;
  // Declared after store_ so that it is destroyed first: the scene was built on that store and
  // must not outlive it.
  std::unique_ptr<Scene> scene_;
  bool failed_ = false;
  std::size_t stepIndex_ = 0;
  long framesRun_ = 0;
};

}  // namespace

int runScenario(const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
  const std::string name = options.script.string();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(options.script, ec);
  if (std::filesystem::is_directory(status)) {
    err << name << ": is a folder, not a script\n";
    return 2;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    err << name << ": is not a regular file, not a script\n";
    return 2;
  }
  if (const std::uintmax_t size = std::filesystem::file_size(options.script, ec);
      !ec && size > kMaxScriptBytes) {
    err << name << ": is " << size << " bytes, more than a script may be ("
        << (kMaxScriptBytes >> 20) << " MB)\n";
    return 2;
  }
  std::ifstream in(options.script, std::ios::binary);
  if (!in) {
    err << name << ": cannot open the script\n";
    return 2;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return runScenarioText(text, options, out, err);
}

int runScenarioText(std::string_view text, const ScenarioOptions& options, std::ostream& out,
                    std::ostream& err) {
  const std::string name = options.script.string();
  json script;
  if (auto e = parseJsonText(text, kMaxScriptDepth, /*comments=*/false, script)) {
    err << name << ": not a script: " << *e << "\n";
    return 2;
  }
  // Lives outside the try so that the handler can still ask for the step number. It is null there
  // when the constructor itself threw, for instance on opening the save, and the message then says
  // step 0.
  std::unique_ptr<Runner> runner;
  try {
    runner = std::make_unique<Runner>(options, out);
    runner->run(script);
    // Inside the try, so an exception from the callback is reported like a script error, under the
    // number of the last step.
    if (options.finished) runner->finish(options.finished);
  } catch (const std::exception& e) {
    // A script's own mistakes, and the scene files and saves it names.
    err << name << ": step " << (runner ? runner->stepIndex() : 0) << ": " << e.what() << "\n";
    return 2;
  }
  // 1 means the script ran to its end but an expect or until didn't hold; 2, returned above, means
  // it could not be read or carried out.
  return runner->failed() ? 1 : 0;
}

}  // namespace gy
