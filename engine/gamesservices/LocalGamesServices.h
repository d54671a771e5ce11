#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/IGamesServices.h"
#include "engine/gamesservices/LeaderboardScreen.h"
#include "engine/gamesservices/LocalGamesDatabase.h"

namespace engine {

// The games services of the desktop, kept in a SQLite file (LocalGamesDatabase): the first sign-in
// makes this machine's account (named after the system's user), leaderboards come with other
// players already on them, saved games keep their bytes, played time, description and cover image,
// and two installations that write one saved game from the same start keep the longer played time.
//
// The work is done at the call, on the main thread; the answer is held and given at the next
// Update, so that no callback ever runs inside the call that asked for it. The network is reported
// unreachable when the settings say offline or the database's switch is on (the data tool's
// "network off"), read again at most once a second. Nothing works without a network: sign-ins fail,
// leaderboards answer none and saved-game requests end with TimeoutError.
//
// A database that cannot be read is logged and moved aside on the first use; for the rest of the
// run every sign-in fails, so the game plays signed out, and the next run starts a fresh file. A
// database held by another program longer than the busy timeout fails the request at hand (logged).
class LocalGamesServices final : public IGamesServices {
 public:
  static constexpr const char* DATABASE_FILE = "games-services.db";
  // Entries at the top of a loaded leaderboard page; the player's own entry comes as well.
  static constexpr int PAGE_SIZE = 25;
  static constexpr std::chrono::seconds REACHABILITY_REFRESH{1};

  // `settings.databasePath` must be set (GamesServices::DatabasePath() resolves the default).
  explicit LocalGamesServices(GamesServicesSettings settings);
  ~LocalGamesServices() override;

  const std::filesystem::path& DatabaseFile() const { return _settings.databasePath; }
  // The database could not be read and was put aside this run.
  bool IsBroken() const { return _broken; }
  // The leaderboard screen ShowLeaderboardUI opens.
  LeaderboardScreen& Screen() { return _screen; }

  void Update() override;
  bool IsAuthenticated() const override { return _account.has_value(); }
  std::string UserId() const override { return _account ? _account->playerId : std::string(); }
  std::string UserName() const override { return _account ? _account->name : std::string(); }
  void Authenticate(SignInCallback done) override;
  void ManuallyAuthenticate(ManualSignInCallback done) override;
  void LoadScores(const std::string& leaderboardId, ScoresCallback done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) override;
  // Opens the leaderboard screen of this back end (LeaderboardScreen) on the board's page at the next
  // Update, and raises GamesServices::OnShowLeaderboard with it.
  bool ShowLeaderboardUI(const std::string& leaderboardId) override;
  void OpenWithAutomaticConflictResolution(const std::string& filename, EDataSource source,
                                           EConflictResolutionStrategy strategy, OpenCallback done) override;
  void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                    std::vector<std::uint8_t> data, CommitCallback done) override;
  void ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) override;
  ENetworkReachability InternetReachability() const override;

  // This machine's player name: the system's user name, else "Player".
  static std::string SystemUserName();

 private:
  // The database, opened on first need; nullptr when it cannot be had now.
  LocalGamesDatabase* Database() const;
  bool Online() const;
  void Post(std::function<void()> answer);
  std::optional<ESavedGameRequestStatus> SavedGameRefusal(const SavedGameMetadata* game) const;
  void LogFailure(const char* what) const;

  GamesServicesSettings _settings;
  mutable std::unique_ptr<LocalGamesDatabase> _db;
  mutable bool _broken = false;
  std::optional<LocalGamesDatabase::Account> _account;
  // The conflict strategy each open saved game was opened with, by name.
  std::vector<std::pair<std::string, EConflictResolutionStrategy>> _strategies;
  std::vector<std::function<void()>> _answers;
  LeaderboardScreen _screen;
  mutable std::optional<bool> _offlineSwitch;
  mutable std::chrono::steady_clock::time_point _offlineReadAt;
};

}  // namespace engine
