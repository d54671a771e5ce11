// hn-plant-cloud-save FILE: makes FILE a games-services database of the local back end as a player
// would leave it: the machine's account, its score on the game's leaderboard and a saved game
// "SaveGame" written seven times, the last with 5,000 s of play. The scripted runs of highnoon check
// that a run of the automatic player leaves such a file as it found it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/LocalGamesDatabase.h"

int main(int argc, char** argv) {
  using engine::LocalGamesDatabase;
  if (argc != 2) {
    std::fprintf(stderr, "usage: hn-plant-cloud-save FILE\n");
    return 2;
  }
  LocalGamesDatabase db(argv[1], LocalGamesDatabase::EOpenMode::ReadWrite);
  if (db.OpenResult() != LocalGamesDatabase::EOpenResult::Created) {
    std::fprintf(stderr, "hn-plant-cloud-save: %s: not a new database: %s\n", argv[1], db.Error().c_str());
    return 1;
  }
  std::optional<LocalGamesDatabase::Account> account = db.SignIn("the player");
  // The desktop's board is the empty id; a score the automatic player passes in its first levels.
  if (!account || !db.ReportScore("", *account, 120)) {
    std::fprintf(stderr, "hn-plant-cloud-save: %s\n", db.Error().c_str());
    return 1;
  }
  const std::string text = "the player's own save";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  for (int i = 1; i <= 7; ++i) {
    std::optional<engine::SavedGameMetadata> opened = db.OpenGame(account->playerId, "SaveGame");
    engine::SavedGameMetadataUpdate update;
    update.playedTime = std::chrono::seconds(5000 * i / 7);
    update.description = text;
    const std::int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    if (!opened || !db.CommitGame(account->playerId, *opened, update, bytes,
                                  engine::EConflictResolutionStrategy::UseLongestPlaytime, nowMs)
                        .ok) {
      std::fprintf(stderr, "hn-plant-cloud-save: %s\n", db.Error().c_str());
      return 1;
    }
  }
  return 0;
}
