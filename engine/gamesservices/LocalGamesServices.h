#pragma once
#include <atomic>
#include <chrono>
#include <deque>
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
#include "engine/workers/WorkerPool.h"

namespace engine {

// The games services of the desktop, kept in a SQLite file (LocalGamesDatabase): the first sign-in
// makes this machine's account (named after the system's user), leaderboards come with other
// players already on them, saved games keep their bytes, played time, description and cover image,
// and two installations that write one saved game from the same start keep the longer played time.
//
// The database work of every request runs on a worker thread of this client's own, one request
// after the other in the order asked; the main thread only hands out the answers: at the first
// Update after a request's work ended, in the order the requests were asked (a later one never
// overtakes an earlier one), so that no callback ever runs inside the call that asked for it nor on
// another thread. An answer asked for from inside a callback waits for the next Update. In lockstep
// (GamesServicesSettings::lockstep) Update first waits for the work asked so far: every answer
// comes at the next Update, as a stepped run needs.
// Dropping the client (its world) with requests in flight lets the queued work end (a commit is
// written), drops their answers without calling them, and closes the database once, on the thread
// that drops it.
//
// The network is reported unreachable when the settings say offline or the database's switch is on
// (the data tool's "network off"), read again by the worker at most once a second; the main thread
// keeps the last reading, and waits for the worker only for the very first one. Nothing works
// without a network: sign-ins fail, leaderboards answer none and saved-game requests end with
// TimeoutError.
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
  bool IsBroken() const;
  // The leaderboard screen ShowLeaderboardUI opens.
  LeaderboardScreen& Screen() { return _screen; }
  // Waits until the work of every request asked so far has ended (tests and tools that step by
  // hand; the game never waits). The answers still come at the next Update.
  void WaitIdle() const;
  // Requests asked whose answers have not been handed out yet.
  std::size_t PendingCount() const { return _replies.size(); }

  void Update() override;
  bool IsAuthenticated() const override { return _account.has_value(); }
  std::string UserId() const override { return _account ? _account->playerId : std::string(); }
  std::string UserName() const override { return _account ? _account->name : std::string(); }
  void Authenticate(SignInCallback done) override;
  void ManuallyAuthenticate(ManualSignInCallback done) override;
  void LoadScores(const std::string& leaderboardId, ScoresCallback done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) override;
  // Opens the leaderboard screen of this back end (LeaderboardScreen) on the board's page once it is
  // read, and raises GamesServices::OnShowLeaderboard with it; false at once when signed out.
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
  class Store;  // the database side, used on the worker only
  struct Reply {
    std::shared_ptr<std::atomic<bool>> done;  // set by the worker when the work ended
    std::function<void()> deliver;            // main thread: the caller's callback with the result
  };
  // Queues `work` (run on the worker with the store; it fills the result) and its answer.
  template <typename Result, typename Work, typename Deliver>
  void Ask(Work work, Deliver deliver);

  GamesServicesSettings _settings;
  std::shared_ptr<Store> _store;
  // The account as the answers handed out so far say.
  std::optional<LocalGamesDatabase::Account> _account;
  std::deque<Reply> _replies;  // in the order asked
  LeaderboardScreen _screen;
  mutable std::chrono::steady_clock::time_point _reachabilityAskedAt;
  mutable WorkerPool _worker{1};  // last: its thread ends before the rest goes
};

}  // namespace engine
