// The player's data as the encrypted cloud payload: out, and back in.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/level/LevelUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using framework::UserDataManager;

namespace {

// A player with fifty levels played, in a world of its own over an in-memory store.
struct Installation {
  Installation() {
    // The store is replaced before the manager is first asked for, so that preferences used from
    // then on live in memory.
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    framework::RegisterFrameworkTypes();
    engine::SceneManager::CreateScene("Bench");
    manager = UserDataManager::Instance();
    auto* levels = manager->GetData<framework::LevelUserData>();
    // The second value runs 1, 2, 3, 0 and round again, ending with 2 at level 50, so the payload
    // holds a mix of values.
    for (int level = 1; level <= 50; ++level) levels->UpdateLevel(level, level % 4);
    manager->GetData<framework::UserData>()->SetPlayTime(36000);
  }

  // Declared before the manager pointer and built before the constructor body, which needs it for
  // the scene.
  engine::World world;
  UserDataManager* manager = nullptr;
};

void BM_PayloadOutEncrypted(benchmark::State& state) {
  Installation installation;
  UserDataManager* m = installation.manager;
  for (auto _ : state) benchmark::DoNotOptimize(m->SaveToBytesEncrypted());
  // One more payload is made outside the timed loop just to report its size.
  state.counters["bytes"] = static_cast<double>(m->SaveToBytesEncrypted().size());
}
BENCHMARK(BM_PayloadOutEncrypted);

void BM_PayloadInEncrypted(benchmark::State& state) {
  Installation installation;
  UserDataManager* m = installation.manager;
  // The payload is made once and comes from this same installation, so each load brings in the
  // data the payload was made from.
  auto bytes = m->SaveToBytesEncrypted();
  for (auto _ : state) benchmark::DoNotOptimize(m->LoadFromBytesEncrypted(bytes));
}
BENCHMARK(BM_PayloadInEncrypted);

void BM_ParsePlayTimeEncrypted(benchmark::State& state) {
  Installation installation;
  UserDataManager* m = installation.manager;
  auto bytes = m->SaveToBytesEncrypted();
  // A static call that takes the bytes alone; the installation is there just to produce them.
  for (auto _ : state) benchmark::DoNotOptimize(UserDataManager::ParsePlayTimeEncrypted(bytes));
}
BENCHMARK(BM_ParsePlayTimeEncrypted);

}  // namespace
