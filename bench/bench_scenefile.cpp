// Cost of reading JSON text the way scene files and scripts are read: with the depth and
// duplicate-key checks. It must stay linear in the size of the document; the shipped factory's
// text is the everyday case.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scenefile/values.hpp"

namespace {

// A component's list of N references, as a scene file holds it.
std::string referenceList(long count) {
  std::string text = R"({"name": "hub", "components": [{"type": "Hub", "links": [)";
  for (long i = 0; i < count; ++i) {
    if (i) text += ", ";
    text += R"({"node": "/yard/belt)" + std::to_string(i) + R"(", "component": "Belt"})";
  }
  text += "]}]}";
  return text;
}

// Reads `text` once an iteration, with the checks a load makes at `maxDepth`.
void parseEach(benchmark::State& state, const std::string& text, int maxDepth) {
  for (auto _ : state) {
    nlohmann::json doc;
    auto err = gy::parseJsonText(text, maxDepth, /*comments=*/true, doc);
    if (err) state.SkipWithError(err->c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<long>(state.iterations()) * static_cast<long>(text.size()));
}

void BM_ParseReferenceList(benchmark::State& state) {
  parseEach(state, referenceList(state.range(0)), 64);
}
BENCHMARK(BM_ParseReferenceList)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The shipped factory's own text, parsed and checked as a load reads it.
void BM_ParseFactory(benchmark::State& state) {
  std::ifstream in(GEARYARD_ASSETS_DIR "/factory.json", std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  parseEach(state, buffer.str(), 256);
}
BENCHMARK(BM_ParseFactory)->Unit(benchmark::kMillisecond);

}  // namespace
