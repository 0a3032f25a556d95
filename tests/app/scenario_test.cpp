// Scripts the runner must refuse: each is a bad script (exit 2) whose message names the step.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/scenario.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {
namespace {

// What one run leaves behind: the exit code and the text of both streams, so a test can check
// messages without touching the real console.
struct Outcome {
  int code;
  std::string out, err;
};

// Runs `text` through a real file. `options` is a copy whose script and scene are overwritten
// here, so a caller sets just the other limits, such as frameBudget.
Outcome runScript(const std::string& text, ScenarioOptions options = {}) {
  // One file per test: the tests of this program run in parallel processes.
  const std::filesystem::path file =
      testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
  // The unnamed stream closes at the end of this statement, which puts the text on disk before
  // runScenario opens the file.
  std::ofstream(file) << text;
  options.script = file;
  options.scene = std::string(GEARYARD_SOURCE_DIR) + "/tests/game/player/data/yard.json";
  std::ostringstream out, err;
  const int code = runScenario(options, out, err);
  return {code, out.str(), err.str()};
}

TEST(ScenarioRefusals, ValuesTheGameCannotHoldAreBadScripts) {
  // Most values lie just past a limit. 4294967546 is 2^32 + 250, so a plain cut to 32 bits would
  // pass it off as 250; 1e39 exceeds the largest float, about 3.4e38; 10000000000000000000 exceeds
  // a signed 64-bit integer.
  const struct {
    const char* what;
    std::string script;
    // Matched as a substring, so a case may leave out the step prefix or the tail.
    const char* says;
  } cases[] = {
      {"an int beyond the key", R"([{"prefs": {"money": 4294967546}}])",
       "step 1: preference \"money\" is an integer key (-2147483648 to 2147483647), got "
       "4294967546"},
      {"a float beyond float range", R"([{"prefs": {"tiregspeed": 1e39}}])",
       "step 1: preference \"tiregspeed\" is a float key, got 1e+39"},
      {"frames beyond a day", R"([{"frames": 10000000000000000000}])",
       "step 1: frames takes a whole number of frames from 0 to 5184000 (a day)"},
      {"negative frames", R"([{"frames": -1}])", "frames takes a whole number"},
      {"seconds beyond a day", R"([{"seconds": 1e19}])", "seconds takes a number of seconds"},
      {"a timeout beyond a day",
       R"([{"load": null}, {"until": {"#cart.active": false}, "timeout": 1e19}])",
       "step 2: timeout takes a number of seconds"},
      {"a far place", R"([{"load": null}, {"place": "#cart", "at": [1e30, 0, 0]}])",
       "step 2: place's \"at\" takes numbers within 1e6 of zero, got 1e+30"},
      {"a far position", R"([{"set": {"#cart.position": [0, 0, 1e30]}}])",
       "step 1: #cart.position: the number 1e+30 is beyond the world's range"},
      {"a far pointer", R"([{"pointer": "down", "at": [1e12, 0]}])",
       "pointer's \"at\" takes numbers within 1e6"},
      {"JSON too deep", std::string(40, '[') + std::string(40, ']'),
       "not a script: bad JSON: nested more than 32 levels deep"},
      {"a number beyond double range", R"([{"frames": 1e400}])",
       "not a script: bad JSON: number overflow parsing '1e400'"},
      {"a long unknown key", "[{\"prefs\": {\"" + std::string(1000, 'k') + "\": 1}}]",
       "unknown preference key \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\" "
       "(1000 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = runScript(c.script);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The 1000-character key would break this bound by itself if the message quoted it whole.
    EXPECT_LT(r.err.size(), 400u) << "the message stays short";
  }
}

// Calls runScenario directly, since runScript would replace the folder with a file it has written.
TEST(ScenarioRefusals, AFolderIsNotAScript) {
  ScenarioOptions options;
  options.script = testing::TempDir();
  std::ostringstream out, err;
  EXPECT_EQ(runScenario(options, out, err), 2);
  EXPECT_NE(err.str().find(": is a folder, not a script"), std::string::npos) << err.str();
}

// Refused before a byte is read: /dev/zero would otherwise be read until memory ran out.
TEST(ScenarioRefusals, OnlyARegularFileWithinTheSizeLimitIsAScript) {
  const std::filesystem::path large = testing::TempDir() + "ScenarioLargeScript.json";
  std::ofstream(large) << "[";
  std::filesystem::resize_file(large, kMaxScriptBytes + 1);  // sparse: no disk written
  const struct {
    std::filesystem::path file;
    std::string says;
  } cases[] = {
      {"/dev/zero", "/dev/zero: is not a regular file, not a script"},
      {large, large.string() + ": is 67108865 bytes, more than a script may be (64 MB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    ScenarioOptions options;
    options.script = c.file;
    std::ostringstream out, err;
    EXPECT_EQ(runScenario(options, out, err), 2);
    EXPECT_EQ(err.str(), c.says + "\n");
  }
  std::filesystem::remove(large);
}

TEST(ScenarioRefusals, AFrameBudgetStopsALongScript) {
  ScenarioOptions options;
  options.frameBudget = 100;
  // Exactly the budget still passes: the limit is inclusive.
  const Outcome within = runScript(R"([{"frames": 100}])", options);
  EXPECT_EQ(within.code, 0) << within.err;
  // Neither step exceeds 100 alone. The second adds 60 frames to the first 60, making 120, so the
  // count has to carry across steps and the refusal names step 2.
  const Outcome beyond = runScript(R"([{"frames": 60}, {"seconds": 1}])", options);
  EXPECT_EQ(beyond.code, 2);
  EXPECT_NE(beyond.err.find("step 2: the script runs more than 100 frames in all"),
            std::string::npos)
      << beyond.err;
}

// A screen that changes size while the stick is held (the screenshot mode draws a script's last
// frame at the picture's size) moves the base with the overlay, and the knob stays on it.
TEST(ScenarioPointer, TheKnobFollowsTheScriptedPointerAtEverySize) {
  for (const glm::vec2 size :
       {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(1440, 3200), glm::vec2(720, 1280)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    ScenarioOptions options;
    glm::vec2 base{0.0f}, knob{0.0f};
    options.finished = [&](Scene& scene) {
      // As the screenshot mode does: the script plays on the reference screen, the picture is
      // drawn at its own size after one more frame.
      scene.service<Screen>().setSize(size);
      scene.runFrame(1.0f / 60.0f);
      const auto centre = [&](const char* name) {
        const ScreenRect r = scene.findByName(name)->getComponent<Image>()->screenRect();
        return (r.min + r.max) * 0.5f;
      };
      base = centre("joystick");
      knob = centre("knob");
    };
    const Outcome run = runScript(R"([{"load": null}, {"frames": 2},
        {"pointer": "down", "at": [540, 500]}, {"frames": 2},
        {"pointer": "drag", "at": [600, 500]}, {"frames": 2}])",
                                  options);
    ASSERT_EQ(run.code, 0) << run.err;
    const float scale = size.x / 1080.0f;
    EXPECT_NEAR(base.x, 540.0f * scale, 1.0f);
    EXPECT_NEAR(base.y, 500.0f * scale, 1.0f);
    EXPECT_NEAR(knob.x - base.x, std::min(60.0f, 90.0f * scale), 1.0f);
    EXPECT_NEAR(knob.y, base.y, 1.0f);
  }
}

}  // namespace
}  // namespace gy
