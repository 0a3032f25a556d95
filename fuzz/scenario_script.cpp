// Arbitrary bytes as a scenario script, against a small scene: the runner ends with an exit code
// (0, 1, or 2 for a bad script) whatever the script says. A frame budget keeps each run short.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "app/scenario.hpp"

#ifndef GEARYARD_FUZZ_SCENE
#error "GEARYARD_FUZZ_SCENE names the scene the scripts run against"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gy::ScenarioOptions options;
  options.script = "fuzz-script.json";
  options.scene = GEARYARD_FUZZ_SCENE;
  options.frameBudget = 120;
  std::ostringstream out, err;
  const int code = gy::runScenarioText(text, options, out, err);
  if (code < 0 || code > 2) __builtin_trap();
  return 0;
}
