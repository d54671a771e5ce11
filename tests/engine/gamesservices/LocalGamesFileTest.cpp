// The games-services file as a file: what a planted or crashed file does to the local back end and
// to a read-only look, the modes of what it makes, and errors that say which file they are about.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "GamesServicesTestSupport.h"
#include "engine/core/Log.h"
#include "engine/gamesservices/LocalGamesDatabase.h"
#include "engine/gamesservices/LocalGamesServices.h"
#include "engine/gamesservices/Sqlite.h"

using namespace engine;
using services_test::TempFolder;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t LAST_VERSION = std::numeric_limits<std::int64_t>::max();

unsigned Mode(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0xffffu;
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process's file-creation mask for one test: the usual 022, under which a file made without a
// mode of its own is readable by everyone.
class Umask {
 public:
  explicit Umask(mode_t mask) : _previous(::umask(mask)) {}
  ~Umask() { ::umask(_previous); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t _previous;
};

// Each call waits for its request's work and pumps the answer it is waiting for.
struct Player {
  explicit Player(const std::filesystem::path& db) : services(GamesServicesSettings{db, false}) {}

  bool SignIn() {
    bool ok = false;
    services.Authenticate([&](bool signedIn) { ok = signedIn; });
    services.WaitIdle();
    services.Update();
    return ok;
  }
  std::pair<ESavedGameRequestStatus, SavedGameMetadata> Open(const std::string& name) {
    std::pair<ESavedGameRequestStatus, SavedGameMetadata> out{ESavedGameRequestStatus::InternalError, {}};
    services.OpenWithAutomaticConflictResolution(name, EDataSource::ReadNetworkOnly,
                                                 EConflictResolutionStrategy::UseLongestPlaytime,
                                                 [&](ESavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                   out = {s, m};
                                                 });
    services.WaitIdle();
    services.Update();
    return out;
  }
  std::pair<ESavedGameRequestStatus, SavedGameMetadata> Commit(const SavedGameMetadata& game, Bytes data) {
    SavedGameMetadataUpdate update;
    update.playedTime = std::chrono::milliseconds(1000);
    update.description = "next";
    std::pair<ESavedGameRequestStatus, SavedGameMetadata> out{ESavedGameRequestStatus::InternalError, {}};
    services.CommitUpdate(game, update, std::move(data), [&](ESavedGameRequestStatus s, const SavedGameMetadata& m) {
      out = {s, m};
    });
    services.WaitIdle();
    services.Update();
    return out;
  }

  LocalGamesServices services;
};

// A file with this machine's account and the saved game "SaveGame" (bytes {7}, "planted") at `version`,
// as another program (or a hand) may have left it.
std::string PlantSavedGame(const std::filesystem::path& file, std::int64_t version) {
  Player maker(file);
  if (!maker.SignIn()) return {};
  const std::string player = maker.services.UserId();
  SqliteDatabase db(file, false);
  SqliteStatement s = db.Prepare(
      "INSERT INTO saved_games(player_id, name, data, played_ms, description, cover_png, modified_ms, version)"
      " VALUES (?1, 'SaveGame', x'07', 0, 'planted', NULL, 0, ?2)");
  s.Bind(1, player).Bind(2, version);
  return s.Run() ? player : std::string();
}

}  // namespace

// A version is one more than the one before it; the last one a file can hold takes no further write.
TEST(LocalGamesFileTest, ASavedGameAtTheLastVersionIsRefusedNamingTheFileAndKeptAsItIs) {
  struct Case {
    std::int64_t stored;
    bool written;
  };
  for (const Case c : {Case{LAST_VERSION - 1, true}, Case{LAST_VERSION, false}}) {
    SCOPED_TRACE(c.stored);
    TempFolder folder;
    const auto file = folder.Path() / "games.db";
    const std::string player = PlantSavedGame(file, c.stored);
    ASSERT_FALSE(player.empty());

    LogCapture log;
    Player game(file);
    ASSERT_TRUE(game.SignIn());
    auto [opened, metadata] = game.Open("SaveGame");
    ASSERT_EQ(opened, ESavedGameRequestStatus::Success);
    EXPECT_EQ(metadata.version, c.stored);
    auto [status, kept] = game.Commit(metadata, {8});

    LocalGamesDatabase look(file, LocalGamesDatabase::EOpenMode::ReadOnly);
    auto games = look.ListGames();
    ASSERT_TRUE(games && games->size() == 1u);
    const LocalGamesDatabase::SavedGame& stored = (*games)[0];
    if (c.written) {
      EXPECT_EQ(status, ESavedGameRequestStatus::Success);
      EXPECT_EQ(kept.version, LAST_VERSION);
      EXPECT_EQ(stored.metadata.version, LAST_VERSION);
      EXPECT_EQ(look.ReadGame(player, "SaveGame"), Bytes{8});
      EXPECT_EQ(log.Count(ELogLevel::Error), 0);
    } else {
      EXPECT_EQ(status, ESavedGameRequestStatus::InternalError);
      EXPECT_EQ(stored.metadata.version, LAST_VERSION) << "never wrapped round";
      EXPECT_EQ(stored.metadata.description, "planted");
      EXPECT_EQ(look.ReadGame(player, "SaveGame"), Bytes{7});
      ASSERT_EQ(log.Count(ELogLevel::Error), 1);
      const std::string line = log.Lines(ELogLevel::Error)[0];
      EXPECT_NE(line.find(file.string()), std::string::npos) << line;
      EXPECT_NE(line.find("\"SaveGame\""), std::string::npos) << line;
      EXPECT_NE(line.find(std::to_string(LAST_VERSION)), std::string::npos) << line;

      // The database says the same to any other caller (the data tool).
      LocalGamesDatabase db(file, LocalGamesDatabase::EOpenMode::ReadWrite);
      LocalGamesDatabase::CommitResult result = db.CommitGame(player, metadata, SavedGameMetadataUpdate{}, {9},
                                                              EConflictResolutionStrategy::UseLongestPlaytime, 1);
      EXPECT_FALSE(result.ok);
      EXPECT_NE(db.Error().find(file.string()), std::string::npos) << db.Error();
    }
  }
}

// The folders the services make, the file and every side file SQLite makes beside it are the
// player's alone, whatever the process's mask; a file an older program left open to others is
// closed to them at the first read-write open.
TEST(LocalGamesFileTest, EveryFileOfTheServicesIsPrivate) {
  Umask mask(022);
  {
    TempFolder folder;
    const auto file = folder.Path() / "made" / "deeper" / "games.db";
    Player player(file);
    ASSERT_TRUE(player.SignIn());
    EXPECT_EQ(Mode(folder.Path() / "made"), 0700u);
    EXPECT_EQ(Mode(folder.Path() / "made" / "deeper"), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    // A write under way: its journal.
    SqliteDatabase writer(file, false);
    ASSERT_TRUE(writer.Execute("BEGIN IMMEDIATE; INSERT INTO settings(key, value) VALUES ('k', 'v')"));
    auto journal = file;
    journal += "-journal";
    EXPECT_EQ(Mode(journal), 0600u);
    writer.Execute("ROLLBACK");
  }
  {
    // An older program's file, readable by everyone and turned to a write-ahead log by a hand.
    TempFolder folder;
    const auto file = folder.Path() / "games.db";
    { LocalGamesDatabase made(file, LocalGamesDatabase::EOpenMode::ReadWrite); }
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(SqliteDatabase(file, false).Execute("PRAGMA journal_mode = WAL"));
    Player player(file);
    ASSERT_TRUE(player.SignIn());
    EXPECT_EQ(Mode(file), 0600u);
    for (const char* side : {"-wal", "-shm"}) {
      auto path = file;
      path += side;
      EXPECT_EQ(Mode(path), 0600u) << side;
    }
  }
}

// A writer killed in the middle of a change leaves a hot journal and, once its cache spilled, pages
// of the change in the file itself. A read-only look rolls the change back, as the next writer
// would, and reads the file as it was before the change.
TEST(LocalGamesFileTest, AFileLeftMidWriteByAKilledProgramIsReadAsItWasBeforeTheChange) {
  TempFolder folder;
  const auto file = folder.Path() / "games.db";
  const std::string player = PlantSavedGame(file, 3);
  ASSERT_FALSE(player.empty());
  {
    LocalGamesDatabase db(file, LocalGamesDatabase::EOpenMode::ReadWrite);
    ASSERT_TRUE(db.ReportScore("board", {player, "Me"}, 77));
  }
  const std::string before = Contents(file);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    Log::SetMuted(true);
    SqliteDatabase db(file, false);
    // A small cache, so that the change reaches the file before its commit.
    const bool written =
        db.Execute("PRAGMA cache_size = 2") && db.Execute("BEGIN IMMEDIATE") &&
        db.Execute("UPDATE saved_games SET data = zeroblob(400000), description = 'never committed'") &&
        db.Execute("INSERT INTO settings(key, value) VALUES ('offline', '1')") &&
        db.Execute("DELETE FROM leaderboard_scores");
    char one = written ? 1 : 0;
    (void)!::write(ready[1], &one, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char written = 0;
  ASSERT_EQ(::read(ready[0], &written, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(written, 1);
  auto journal = file;
  journal += "-journal";
  ASSERT_TRUE(std::filesystem::exists(journal)) << "no hot journal";
  ASSERT_NE(Contents(file), before) << "the change never reached the file";

  LocalGamesDatabase look(file, LocalGamesDatabase::EOpenMode::ReadOnly);
  ASSERT_TRUE(look.IsOpen()) << look.Error();
  auto games = look.ListGames();
  ASSERT_TRUE(games && games->size() == 1u) << look.Error();
  EXPECT_EQ((*games)[0].metadata.description, "planted");
  EXPECT_EQ((*games)[0].metadata.version, 3);
  EXPECT_EQ(look.ReadGame(player, "SaveGame"), Bytes{7});
  EXPECT_EQ(look.IsOffline(), false);
  ASSERT_EQ(look.Boards(), std::vector<std::string>{"board"});
  auto scores = look.AllScores("board");
  ASSERT_TRUE(scores);
  EXPECT_EQ(scores->size(), static_cast<std::size_t>(LocalGamesDatabase::SEEDED_PLAYERS + 1));
  ASSERT_TRUE(look.GetAccount());
  EXPECT_EQ(look.GetAccount()->playerId, player);
  EXPECT_FALSE(std::filesystem::exists(journal)) << "rolled back";
  EXPECT_EQ(Contents(file), before);
}

// Every error about the file says which file: a database of our schema that lacks a table answers
// "no such table", which alone could be about any file.
TEST(LocalGamesFileTest, ErrorsAboutTheFileNameIt) {
  TempFolder folder;
  const auto file = folder.Path() / "games.db";
  {
    SqliteDatabase db(file, true);
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE account(id INTEGER PRIMARY KEY CHECK (id = 1), player_id TEXT NOT NULL, name TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL);"
        "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "PRAGMA user_version = 1;"));
  }
  LogCapture log;
  Player player(file);
  ASSERT_TRUE(player.SignIn());
  EXPECT_EQ(player.Open("SaveGame").first, ESavedGameRequestStatus::InternalError);
  ASSERT_EQ(log.Count(ELogLevel::Error), 1);
  const std::string line = log.Lines(ELogLevel::Error)[0];
  EXPECT_NE(line.find("no such table: saved_games"), std::string::npos) << line;
  EXPECT_NE(line.find(file.string()), std::string::npos) << line;

  LocalGamesDatabase look(file, LocalGamesDatabase::EOpenMode::ReadOnly);
  ASSERT_TRUE(look.IsOpen());
  const std::function<bool()> reads[] = {
      [&] { return look.ListGames().has_value(); },
      [&] { return look.ReadGame("p", "SaveGame").has_value(); },
      [&] { return look.ReadCover("p", "SaveGame").has_value(); },
  };
  for (const auto& read : reads) {
    EXPECT_FALSE(read());
    EXPECT_NE(look.Error().find(file.string()), std::string::npos) << look.Error();
  }
}
