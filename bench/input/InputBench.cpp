// Input: parsing scripted input files, whose lines need not come in time order.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/InputScript.h"

namespace {

// `lines` taps, one a millisecond, written in time order or from the last to the first.
std::string Script(int lines, bool reversed) {
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 24);
  for (int i = 0; i < lines; ++i) {
    const int n = reversed ? lines - 1 - i : i;
    text += std::to_string(n / 1000) + "." + std::to_string(1000 + n % 1000).substr(1) + " tap 0 50% 25%\n";
  }
  return text;
}

void BM_ParseScript(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string text = Script(lines, state.range(1) != 0);
  std::size_t steps = 0;
  for (auto _ : state) {
    auto script = engine::InputScript::Parse(text);
    steps = script ? script->Steps().size() : 0;
    benchmark::DoNotOptimize(steps);
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.SetComplexityN(lines);
}
// Second argument: 0 in time order, 1 reversed.
BENCHMARK(BM_ParseScript)->ArgsProduct({{10000, 100000, 200000}, {0, 1}})->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
