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
#include "engine/services/LocalGamesDatabase.h"
#include "engine/services/LocalGamesServices.h"
#include "engine/services/Sqlite.h"

using namespace engine;
using services_test::TempFolder;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The local back end answered at once: each call pumps the answer it is waiting for.
struct Player {
  explicit Player(const std::filesystem::path& db) : services(GamesServicesSettings{db, false}) {}

  bool SignIn() {
    bool ok = false;
    services.Authenticate([&](bool signedIn) { ok = signedIn; });
    services.Update();
    return ok;
  }
  std::pair<ESavedGameRequestStatus, SavedGameMetadata> Open(const std::string& name) {
    std::pair<ESavedGameRequestStatus, SavedGameMetadata> out{ESavedGameRequestStatus::InternalError, {}};
    services.OpenWithAutomaticConflictResolution(
        name, EDataSource::ReadNetworkOnly, EConflictResolutionStrategy::UseLongestPlaytime,
        [&](ESavedGameRequestStatus s, const SavedGameMetadata& m) { out = {s, m}; });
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
    services.Update();
    return out;
  }

  LocalGamesServices services;
};

}  // namespace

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
