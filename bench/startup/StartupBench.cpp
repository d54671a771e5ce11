// highnoon from its start to its first frame (--frames 1), headless and offscreen, and the peak
// resident memory of each run beside that of an empty OpenGL ES context on the same driver; and
// the peak of half a minute of play offscreen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct ChildRun {
  double ms = 0.0;
  double peakMb = 0.0;
  bool ok = false;
};

// Runs a program with its output thrown away; its wall time and its peak resident memory.
ChildRun RunChild(std::vector<std::string> args) {
  ChildRun run;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void Report(benchmark::State& state, std::vector<std::string> args) {
  double peak = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunChild(args);
    if (!run.ok) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(run.ms / 1000.0);
    peak = std::max(peak, run.peakMb);
  }
  state.counters["peak_MB"] = peak;
}

void BM_StartupHeadless(benchmark::State& state) { Report(state, {HN_HIGHNOON, "--headless", "--frames", "1"}); }
void BM_StartupOffscreen(benchmark::State& state) { Report(state, {HN_HIGHNOON, "--offscreen", "--frames", "1"}); }
void BM_EmptyContextOffscreen(benchmark::State& state) { Report(state, {HN_EMPTY_CONTEXT}); }
// Half a minute of play offscreen (the automatic player wins the first levels): the peak over a
// session, with every effect, screen and arena switch drawn, not just the first frame.
void BM_PlayOffscreen(benchmark::State& state) {
  Report(state, {HN_HIGHNOON, "--offscreen", "--autoplay", "win", "--seed", "1", "--frames", "1800"});
}

BENCHMARK(BM_StartupHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EmptyContextOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlayOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
