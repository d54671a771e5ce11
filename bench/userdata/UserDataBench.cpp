// The player's data as the encrypted cloud payload: out, and back in.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/level/LevelUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using framework::UserDataManager;

namespace {

UserDataManager* Installation() {
  engine::PlayerLoop::ResetForTests();
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  framework::RegisterFrameworkTypes();
  engine::SceneManager::CreateScene("Bench");
  UserDataManager* m = UserDataManager::Instance();
  auto* levels = m->GetData<framework::LevelUserData>();
  for (int level = 1; level <= 50; ++level) levels->UpdateLevel(level, level % 4);
  m->GetData<framework::UserData>()->SetPlayTime(36000);
  return m;
}

void BM_PayloadOutEncrypted(benchmark::State& state) {
  UserDataManager* m = Installation();
  for (auto _ : state) benchmark::DoNotOptimize(m->SaveToBytesEncrypted());
  state.counters["bytes"] = static_cast<double>(m->SaveToBytesEncrypted().size());
}
BENCHMARK(BM_PayloadOutEncrypted);

void BM_PayloadInEncrypted(benchmark::State& state) {
  UserDataManager* m = Installation();
  auto bytes = m->SaveToBytesEncrypted();
  for (auto _ : state) benchmark::DoNotOptimize(m->LoadFromBytesEncrypted(bytes));
}
BENCHMARK(BM_PayloadInEncrypted);

void BM_ParsePlayTimeEncrypted(benchmark::State& state) {
  UserDataManager* m = Installation();
  auto bytes = m->SaveToBytesEncrypted();
  for (auto _ : state) benchmark::DoNotOptimize(UserDataManager::ParsePlayTimeEncrypted(bytes));
}
BENCHMARK(BM_ParsePlayTimeEncrypted);

}  // namespace
