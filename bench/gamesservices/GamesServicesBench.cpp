// What a games-services request costs the main thread on the local back end: asking, then handing
// out the answer at the next Update. The database work between the two runs on the client's worker
// and is left out of the time (the counter work_us shows it), as a frame would not wait for it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/LocalGamesServices.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// A signed-in player on a fresh file in a folder of its own, its score on the board and its saved
// game open.
struct Player {
  std::filesystem::path folder;
  std::optional<LocalGamesServices> services;
  SavedGameMetadata game;
  bool ready = false;

  Player() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hn-games-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    folder = pattern;
    services.emplace(GamesServicesSettings{folder / "games.db", false});
    bool signedIn = false;
    services->Authenticate([&](bool ok) { signedIn = ok; });
    services->ReportScore(120, "board", {});
    services->OpenWithAutomaticConflictResolution(
        "SaveGame", EDataSource::ReadNetworkOnly, EConflictResolutionStrategy::UseLongestPlaytime,
        [&](ESavedGameRequestStatus, const SavedGameMetadata& m) { game = m; });
    services->WaitIdle();
    services->Update();
    ready = signedIn && game.isOpen;
  }
  ~Player() {
    services.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  // Opens the saved game again (a commit closes it), untimed.
  void Reopen() {
    services->OpenWithAutomaticConflictResolution(
        "SaveGame", EDataSource::ReadNetworkOnly, EConflictResolutionStrategy::UseLongestPlaytime,
        [&](ESavedGameRequestStatus, const SavedGameMetadata& m) { game = m; });
    services->WaitIdle();
    services->Update();
  }

  // Times `ask` and the Update that hands its answer out, not the work between (nor `before`).
  template <typename Ask, typename Before>
  void Run(benchmark::State& state, Ask ask, Before before) {
    double work = 0.0;
    for (auto _ : state) {
      before();
      const auto start = Clock::now();
      ask();
      const auto asked = Clock::now();
      services->WaitIdle();
      const auto worked = Clock::now();
      services->Update();
      const auto end = Clock::now();
      state.SetIterationTime(std::chrono::duration<double>((asked - start) + (end - worked)).count());
      work += std::chrono::duration<double>(worked - asked).count();
    }
    state.counters["work_us"] = work * 1e6 / static_cast<double>(state.iterations());
  }
};

// The leaderboard's load the game makes once a minute: a page of 21 entries.
void BM_LeaderboardLoadMainThread(benchmark::State& state) {
  Player player;
  if (!player.ready) {
    state.SkipWithError("no games-services file");
    return;
  }
  std::size_t entries = 0;
  player.Run(
      state,
      [&] {
        player.services->LoadScores("board", [&](std::optional<std::vector<LeaderboardScore>> scores) {
          entries = scores ? scores->size() : 0;
        });
      },
      [] {});
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LeaderboardLoadMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A cloud save's commit of 4 kB over the opened game (its open is not timed).
void BM_CommitMainThread(benchmark::State& state) {
  Player player;
  if (!player.ready) {
    state.SkipWithError("no games-services file");
    return;
  }
  const std::vector<std::uint8_t> data(4096, 7);
  long long played = 1000;
  long long committed = 0;
  player.Run(
      state,
      [&] {
        SavedGameMetadataUpdate update;
        update.playedTime = std::chrono::milliseconds(played += 1000);
        update.description = "bench";
        player.services->CommitUpdate(player.game, update, data,
                                      [&](ESavedGameRequestStatus status, const SavedGameMetadata&) {
                                        committed += status == ESavedGameRequestStatus::Success;
                                      });
      },
      [&] { player.Reopen(); });
  state.counters["committed"] = static_cast<double>(committed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CommitMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
