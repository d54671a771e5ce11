#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/GamesServicesTypes.h"
#include "engine/gamesservices/Sqlite.h"

namespace engine {

// The file of the local games services: the account of this machine's player, the leaderboards and
// the saved games. Several installations (data folders) and the data tool may use one file at once;
// SQLite's locks keep them apart, every change is one transaction, and a writer that finds the file
// held waits up to SqliteDatabase::BUSY_TIMEOUT_MS.
//
// The file uses the rollback journal, not a write-ahead log: it stays one file (which is what is
// kept aside when it cannot be read, or copied for a backup), works on any file system, and the
// game writes to it about once a minute, so readers seldom wait.
class LocalGamesDatabase {
 public:
  static constexpr int SCHEMA_VERSION = 1;
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable-";
  // Other players put on a new leaderboard so that a rank means something.
  static constexpr int SEEDED_PLAYERS = 20;
  // A saved game's version goes up by one with each write; one at the last version takes no more.
  static constexpr std::int64_t LAST_VERSION = std::numeric_limits<std::int64_t>::max();

  enum class EOpenMode {
    ReadWrite,  // created when missing; a damaged file is moved aside
    // Only looked at: never created, moved or written (the data tool's listings); but a change left
    // half made by a program that stopped is rolled back first, as any writer would (RollBack).
    ReadOnly,
  };
  enum class EOpenResult {
    Opened,
    Created,
    Missing,     // read-only and there is no file
    Unreadable,  // not a database or damaged; moved aside in read-write mode (MovedAside())
    Busy,        // another program holds the file longer than the busy timeout
    TooNew,      // written by a newer program; left alone
    Failed,      // the folder or the file cannot be opened
  };

  struct Account {
    std::string playerId;
    std::string name;
  };
  struct SavedGame {
    std::string playerId;
    SavedGameMetadata metadata;
    std::int64_t size = 0;
    bool hasCover = false;
  };
  struct CommitResult {
    bool ok = false;
    bool replaced = false;  // false: a longer game written meanwhile by another installation was kept
    SavedGameMetadata kept;
  };

  // Opens `file`; on any result but Opened and Created the database is unusable and Error() says why.
  LocalGamesDatabase(std::filesystem::path file, EOpenMode mode);

  EOpenResult OpenResult() const { return _result; }
  bool IsOpen() const { return _result == EOpenResult::Opened || _result == EOpenResult::Created; }
  const std::filesystem::path& File() const { return _file; }
  const std::filesystem::path& MovedAside() const { return _movedAside; }
  // Why the last thing failed, beginning with the file's name ("/x/games-services.db: cannot ...").
  const std::string& Error() const { return _error; }
  // The last operation failed because another program held the file.
  bool LastFailureWasBusy() const { return SqliteDatabase::IsBusy(_db.ErrorCode()); }

  // The account, made on the first sign-in with `name`.
  std::optional<Account> GetAccount();
  std::optional<Account> SignIn(const std::string& name);

  // Leaderboards: a board is made with its seeded players when it is first used.
  std::optional<std::vector<LeaderboardScore>> LoadScores(const std::string& board, const std::string& playerId,
                                                          int pageSize);
  bool ReportScore(const std::string& board, const Account& account, std::int64_t score);
  std::optional<std::vector<std::string>> Boards();
  // The whole board in rank order.
  std::optional<std::vector<LeaderboardScore>> AllScores(const std::string& board);

  // Saved games.
  std::optional<SavedGameMetadata> OpenGame(const std::string& playerId, const std::string& name);
  CommitResult CommitGame(const std::string& playerId, const SavedGameMetadata& opened,
                          const SavedGameMetadataUpdate& update, const std::vector<std::uint8_t>& data,
                          EConflictResolutionStrategy strategy, std::int64_t nowMs);
  std::optional<std::vector<std::uint8_t>> ReadGame(const std::string& playerId, const std::string& name);
  std::optional<std::vector<std::uint8_t>> ReadCover(const std::string& playerId, const std::string& name);
  std::optional<std::vector<SavedGame>> ListGames();
  // The number of saved games removed (of every account), or none on failure.
  std::optional<int> DeleteGame(const std::string& name);

  // The switch that makes the local services report no network.
  std::optional<bool> IsOffline();
  bool SetOffline(bool offline);

 private:
  // Keeps `reason` as the error, after the file's name.
  void Note(const std::string& reason);
  bool Fail(const char* what);
  bool Prepare(bool create);
  bool MoveAside();
  // Plays back the journal a stopped writer left; false (and the error says what to do) when this
  // process may not.
  bool RollBack();
  bool EnsureBoard(const std::string& board);

  std::filesystem::path _file;
  EOpenMode _mode;
  SqliteDatabase _db;
  EOpenResult _result = EOpenResult::Failed;
  std::filesystem::path _movedAside;
  std::string _error;
};

}  // namespace engine
