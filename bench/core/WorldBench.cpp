// Costs of the object world: destroying many objects, disabling many components, a frame over
// mostly passive components, and raising an event to component and plain listeners.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Event.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Every benchmark below builds its objects inside its own world and steps frames with
// PlayerLoop::Step; creating and tearing down the world happens only here, outside any timed part.
class BenchWorld {
 public:
  BenchWorld() { SceneManager::CreateScene("Bench"); }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

 private:
  World _world;  // made first, so the scene above is in it
};

constexpr float FRAME = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Passive components: fields only, no lifecycle method.
struct Health : Component {
  int current = 100;
  int maximum = 100;
};
struct Inventory : Component {
  int slots[8] = {};
};
struct Marker : Component {
  float radius = 1.0f;
};

// Counts its own destruction, so each run can check that every object really went.
int g_destroyed = 0;
struct DestroyWatch : Component {
  void OnDestroy() override { ++g_destroyed; }
};

struct Spinner : Component {
  float angle = 0.0f;
  void OnUpdate() override { angle += 1.0f; }
};

struct Listener : Component {
  int sum = 0;
  void OnValue(int v) { sum += v; }
};

// A small character: a root with two components and one child with one; three watched components.
constexpr int WATCHED_PER_CHARACTER = 3;
SceneObject* CreateCharacter() {
  SceneObject* root = SceneObject::Create("Character");
  root->AddComponent<Health>();
  root->AddComponent<DestroyWatch>();
  SceneObject* child = SceneObject::Create("Weapon", &root->GetTransform());
  child->AddComponent<DestroyWatch>();
  child->AddComponent<DestroyWatch>();
  return root;
}

void CreateCharacters(int n, std::vector<SceneObject*>& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(CreateCharacter());
  PlayerLoop::Step(FRAME);  // every component created, enabled and started before the measure
  g_destroyed = 0;
}

void CheckAllDestroyed(benchmark::State& state, int n) {
  if (g_destroyed != n * WATCHED_PER_CHARACTER) state.SkipWithError("not every object was destroyed");
}

void ReportPerItem(benchmark::State& state, double seconds, const char* name) {
  double items = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
  state.counters[name] = benchmark::Counter(seconds * 1e6 / items);
}

// N characters destroyed with Destroy, queued in one frame; the time is that of the frame that
// flushes the queue. per_object_us is the time per character (a root and its child).
void BM_DestroyQueuedInOneFrame(benchmark::State& state) {
  BenchWorld world;
  const int n = static_cast<int>(state.range(0));
  std::vector<SceneObject*> roots;
  double total = 0.0;
  for (auto _ : state) {
    CreateCharacters(n, roots);
    for (SceneObject* root : roots) Destroy(root);
    Clock::time_point start = Clock::now();
    PlayerLoop::Step(FRAME);
    double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    CheckAllDestroyed(state, n);
  }
  ReportPerItem(state, total, "per_object_us");
}
BENCHMARK(BM_DestroyQueuedInOneFrame)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// N characters destroyed at once, one call each, outside any frame.
void BM_DestroyImmediateOneByOne(benchmark::State& state) {
  BenchWorld world;
  const int n = static_cast<int>(state.range(0));
  std::vector<SceneObject*> roots;
  double total = 0.0;
  for (auto _ : state) {
    CreateCharacters(n, roots);
    Clock::time_point start = Clock::now();
    for (SceneObject* root : roots) DestroyImmediate(root);
    double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    CheckAllDestroyed(state, n);
  }
  ReportPerItem(state, total, "per_object_us");
}
BENCHMARK(BM_DestroyImmediateOneByOne)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// N updating components disabled one by one outside any frame; they are enabled again, untimed,
// between runs.
void BM_DisableComponentsOneByOne(benchmark::State& state) {
  BenchWorld world;
  const int n = static_cast<int>(state.range(0));
  std::vector<Spinner*> spinners;
  spinners.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) spinners.push_back(SceneObject::Create("S")->AddComponent<Spinner>());
  PlayerLoop::Step(FRAME);
  double total = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (Spinner* s : spinners) s->SetEnabled(false);
    double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    for (Spinner* s : spinners) s->SetEnabled(true);
    PlayerLoop::Step(FRAME);
  }
  ReportPerItem(state, total, "per_component_us");
}
BENCHMARK(BM_DisableComponentsOneByOne)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One frame over 10,000 components on 1,000 objects: per object nine passive components (three
// each of three types) and one Spinner, so 9,000 without any update method and 1,000 with one.
void BM_FrameMostlyPassive(benchmark::State& state) {
  BenchWorld world;
  constexpr int OBJECTS = 1000;
  for (int i = 0; i < OBJECTS; ++i) {
    SceneObject* o = SceneObject::Create("Prop");
    for (int k = 0; k < 3; ++k) {
      o->AddComponent<Health>();
      o->AddComponent<Inventory>();
      o->AddComponent<Marker>();
    }
    o->AddComponent<Spinner>();
  }
  PlayerLoop::Step(FRAME);
  long long before = AllocationCounter::Count();
  for (auto _ : state) PlayerLoop::Step(FRAME);
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  state.counters["per_component"] =
      benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameMostlyPassive)->Unit(benchmark::kMicrosecond);

// Raising an Event<int> to 8 member functions of components.
void BM_EventRaiseComponentMembers(benchmark::State& state) {
  BenchWorld world;
  Event<int> e;
  std::vector<Listener*> listeners;
  for (int i = 0; i < 8; ++i) {
    Listener* l = SceneObject::Create("L")->AddComponent<Listener>();
    e.Add(l, &Listener::OnValue);
    listeners.push_back(l);
  }
  long long before = AllocationCounter::Count();
  for (auto _ : state) e.Raise(1);
  state.counters["allocs_per_raise"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  int sum = 0;
  for (Listener* l : listeners) sum += l->sum;
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaiseComponentMembers);

// Raising an Event<int> to 8 plain lambdas.
void BM_EventRaiseLambdas(benchmark::State& state) {
  Event<int> e;
  int sum = 0;
  for (int i = 0; i < 8; ++i) e.Add([&sum](int v) { sum += v; });
  long long before = AllocationCounter::Count();
  for (auto _ : state) e.Raise(1);
  state.counters["allocs_per_raise"] =
      static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaiseLambdas);

}  // namespace
