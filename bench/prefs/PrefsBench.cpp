// Costs of the encrypted preferences: typed set and get over the in-memory store (each encrypts
// its key, and its value or decrypts it), and a flush of a realistic file of 100 encrypted entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/EncryptedPrefs.h"

using framework::EncryptedPrefs;

namespace {

const std::string TEXT_100(100, 't');

void UseMemoryStore() { engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>()); }

void BM_SetInt(benchmark::State& state) {
  UseMemoryStore();
  int i = 0;
  for (auto _ : state) EncryptedPrefs::SetInt("LevelUserData.HIGHEST_LEVEL_KEY", ++i);
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
  UseMemoryStore();
  EncryptedPrefs::SetInt("LevelUserData.HIGHEST_LEVEL_KEY", 12);
  for (auto _ : state) benchmark::DoNotOptimize(EncryptedPrefs::GetInt("LevelUserData.HIGHEST_LEVEL_KEY", 0));
}
BENCHMARK(BM_GetInt);

void BM_SetLong(benchmark::State& state) {
  UseMemoryStore();
  std::int64_t i = 1'000'000'000'000;
  for (auto _ : state) EncryptedPrefs::SetLong("UserData.BEST_SCORE_KEY", ++i);
}
BENCHMARK(BM_SetLong);

void BM_GetLong(benchmark::State& state) {
  UseMemoryStore();
  EncryptedPrefs::SetLong("UserData.BEST_SCORE_KEY", 1'000'000'000'000);
  for (auto _ : state) benchmark::DoNotOptimize(EncryptedPrefs::GetLong("UserData.BEST_SCORE_KEY", 0));
}
BENCHMARK(BM_GetLong);

void BM_SetString100(benchmark::State& state) {
  UseMemoryStore();
  for (auto _ : state) EncryptedPrefs::SetString("LevelUserData.DATAS_KEY", TEXT_100);
}
BENCHMARK(BM_SetString100);

void BM_GetString100(benchmark::State& state) {
  UseMemoryStore();
  EncryptedPrefs::SetString("LevelUserData.DATAS_KEY", TEXT_100);
  for (auto _ : state) benchmark::DoNotOptimize(EncryptedPrefs::GetString("LevelUserData.DATAS_KEY", ""));
}
BENCHMARK(BM_GetString100);

// A flush after one change, of 100 encrypted entries, with the file made lasting (fsync of the
// file and of its folder). Argument 0: a folder on disk under the temporary folder; 1: /dev/shm,
// which shows the cost without the disk.
void BM_Flush100(benchmark::State& state) {
  std::filesystem::path base =
      state.range(0) == 1 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "hn-prefs-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::filesystem::path folder = pattern;
  auto store = std::make_unique<engine::FilePrefsStore>(folder / engine::FilePrefsStore::FILE_NAME);
  engine::FilePrefsStore* file = store.get();
  engine::Prefs::SetStore(std::move(store));
  for (int i = 0; i < 100; ++i) {
    std::string key = "Module" + std::to_string(i % 6) + ".VALUE_" + std::to_string(i) + "_KEY";
    if (i % 3 == 0)
      EncryptedPrefs::SetInt(key, i);
    else if (i % 3 == 1)
      EncryptedPrefs::SetLong(key, 1'000'000 + i);
    else
      EncryptedPrefs::SetString(key, TEXT_100);
  }
  int n = 0;
  for (auto _ : state) {
    EncryptedPrefs::SetInt("Module0.VALUE_0_KEY", ++n);
    if (!engine::Prefs::Flush()) state.SkipWithError("flush failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file->File()));
  UseMemoryStore();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Flush100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
