#include "engine/gamesservices/LocalGamesServices.h"

#include <cstdlib>
#include <exception>
#include <future>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Marks a request's work as ended however it ends.
struct EndsWork {
  std::atomic<bool>& done;
  ~EndsWork() { done.store(true, std::memory_order_release); }
};

struct SignInResult {
  ESignInStatus status = ESignInStatus::InternalError;
  std::optional<LocalGamesDatabase::Account> account;
};
struct SavedGameResult {
  ESavedGameRequestStatus status = ESavedGameRequestStatus::InternalError;
  SavedGameMetadata game;
};
struct ReadResult {
  ESavedGameRequestStatus status = ESavedGameRequestStatus::InternalError;
  std::vector<std::uint8_t> data;
};
}  // namespace

// Everything that touches the database: the connection, the account it signed in, the strategies
// of the open saved games and the network switch. Used on the worker thread only, but for the two
// flags the main thread reads.
class LocalGamesServices::Store {
 public:
  explicit Store(GamesServicesSettings settings) : _settings(std::move(settings)) {}

  // The database, opened on first need; nullptr when it cannot be had now.
  LocalGamesDatabase* Database() {
    if (broken.load()) return nullptr;
    if (_db && _db->IsOpen()) return _db.get();
    _db = std::make_unique<LocalGamesDatabase>(_settings.databasePath, LocalGamesDatabase::EOpenMode::ReadWrite);
    switch (_db->OpenResult()) {
      case LocalGamesDatabase::EOpenResult::Opened:
      case LocalGamesDatabase::EOpenResult::Created:
        return _db.get();
      case LocalGamesDatabase::EOpenResult::Unreadable:
        broken.store(true);
        if (_db->MovedAside().empty())
          Log::Error("games services: cannot read {}; playing signed out", _db->Error());
        else
          Log::Error("games services: cannot read {}; kept as {}, playing signed out", _db->Error(),
                     _db->MovedAside().string());
        break;
      case LocalGamesDatabase::EOpenResult::TooNew:
        broken.store(true);
        Log::Error("games services: {}; playing signed out", _db->Error());
        break;
      default:
        // Busy or not openable now: this request fails, a later one tries again.
        Log::Error("games services: cannot open {}", _db->Error());
        break;
    }
    _db.reset();
    return nullptr;
  }

  void LogFailure(const char* what) const {
    // The database's error says what failed, and in which file.
    if (!_db)
      Log::Error("games services: {}: {} cannot be opened", what, _settings.databasePath.string());
    else
      Log::Error("games services: {}{}", _db->Error(),
                 _db->LastFailureWasBusy() ? " (the file is held by another program)" : "");
  }

  // Reads the network switch when the last reading is a second old (or there is none).
  void RefreshSwitch() {
    const auto now = std::chrono::steady_clock::now();
    if (offline.load() >= 0 && now - _switchReadAt < REACHABILITY_REFRESH) return;
    _switchReadAt = now;
    LocalGamesDatabase* db = Database();
    std::optional<bool> off = db ? db->IsOffline() : std::optional<bool>(false);
    // A switch that cannot be read now keeps its last value.
    if (off)
      offline.store(*off ? 1 : 0);
    else if (offline.load() < 0)
      offline.store(0);
  }

  bool Online() {
    if (_settings.offline) return false;
    RefreshSwitch();
    return offline.load() != 1;
  }

  std::optional<ESavedGameRequestStatus> SavedGameRefusal(const SavedGameMetadata* game) {
    if (!account) return ESavedGameRequestStatus::AuthenticationError;
    if (!Online()) return ESavedGameRequestStatus::TimeoutError;
    if (game && (!game->isOpen || game->filename.empty())) return ESavedGameRequestStatus::BadInputError;
    return std::nullopt;
  }

  std::optional<LocalGamesDatabase::Account> account;
  // The conflict strategy each open saved game was opened with, by name.
  std::vector<std::pair<std::string, EConflictResolutionStrategy>> strategies;
  std::atomic<bool> broken{false};
  std::atomic<int> offline{-1};  // the network switch as last read: -1 not yet, 0 off, 1 on

 private:
  GamesServicesSettings _settings;
  std::unique_ptr<LocalGamesDatabase> _db;
  std::chrono::steady_clock::time_point _switchReadAt;
};

LocalGamesServices::LocalGamesServices(GamesServicesSettings settings)
    : _settings(std::move(settings)), _store(std::make_shared<Store>(_settings)) {}

LocalGamesServices::~LocalGamesServices() {
  _worker.Shutdown(WorkerPool::EShutdown::Finish);  // the work asked for ends: a commit is written
  _replies.clear();                                 // and its answer is dropped, never called
}  // the last hold on the store: the database closes here

std::string LocalGamesServices::SystemUserName() {
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string name;
    for (const char* c = value; *c && name.size() < 32; ++c)
      if (static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7f) name += *c;
    if (!name.empty()) return name;
  }
  return "Player";
}

bool LocalGamesServices::IsBroken() const { return _store->broken.load(); }

void LocalGamesServices::WaitIdle() const { _worker.WaitIdle(); }

template <typename Result, typename Work, typename Deliver>
void LocalGamesServices::Ask(Work work, Deliver deliver) {
  auto result = std::make_shared<Result>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The caller's callback stays on this thread, in the reply; the worker sees only the result.
  _replies.push_back({done, [result, deliver = std::move(deliver)]() mutable { deliver(*result); }});
  _worker.Submit(
      [store = _store, result, done, work = std::move(work)]() mutable {
        EndsWork ends{*done};
        work(*store, *result);
      },
      [done] { done->store(true, std::memory_order_release); });
}

void LocalGamesServices::Update() {
  if (_replies.empty()) return;
  if (_settings.lockstep) _worker.WaitIdle();
  if (!_replies.front().done->load(std::memory_order_acquire)) return;
  // The answers whose work has ended, up to the first still at work. Those asked for by these
  // callbacks wait for the next frame. A callback may drop this client: then the rest go uncalled
  // (the store goes with the client, its worker joined).
  std::vector<Reply> due;
  while (!_replies.empty() && _replies.front().done->load(std::memory_order_acquire)) {
    due.push_back(std::move(_replies.front()));
    _replies.pop_front();
  }
  const std::weak_ptr<Store> alive = _store;
  for (Reply& reply : due) {
    if (alive.expired()) break;
    reply.deliver();
  }
}

ENetworkReachability LocalGamesServices::InternetReachability() const {
  if (_settings.offline) return ENetworkReachability::NotReachable;
  const auto now = std::chrono::steady_clock::now();
  if (_store->offline.load() < 0) {
    // The first reading is waited for; after it, the main thread goes by the last one.
    std::promise<void> read;
    std::future<void> readDone = read.get_future();
    _worker.Submit(
        [store = _store, &read] {
          try {
            store->RefreshSwitch();
          } catch (const std::exception& e) {
            Log::Error("games services: the network switch cannot be read: {}", e.what());
          }
          read.set_value();
        },
        [&read] { read.set_value(); });
    readDone.wait();
    _reachabilityAskedAt = now;
  } else if (now - _reachabilityAskedAt >= REACHABILITY_REFRESH) {
    _reachabilityAskedAt = now;
    _worker.TrySubmit([store = _store] { store->RefreshSwitch(); });
  }
  return _store->offline.load() == 1 ? ENetworkReachability::NotReachable
                                     : ENetworkReachability::ReachableViaLocalAreaNetwork;
}

void LocalGamesServices::Authenticate(SignInCallback done) {
  ManuallyAuthenticate([done = std::move(done)](ESignInStatus status) {
    if (done) done(status == ESignInStatus::Success);
  });
}

void LocalGamesServices::ManuallyAuthenticate(ManualSignInCallback done) {
  Ask<SignInResult>(
      [](Store& s, SignInResult& r) {
        if (s.account) {
          r.status = ESignInStatus::Success;
        } else if (LocalGamesDatabase* db = s.Database()) {
          if (!s.Online()) {
            Log::Warning("games services: no network; not signed in");
          } else if ((s.account = db->SignIn(SystemUserName()))) {
            r.status = ESignInStatus::Success;
          } else {
            s.LogFailure("cannot sign in");
          }
        }
        r.account = s.account;
      },
      [this, done = std::move(done)](SignInResult& r) {
        if (r.account) _account = r.account;
        if (done) done(r.status);
      });
}

void LocalGamesServices::LoadScores(const std::string& leaderboardId, ScoresCallback done) {
  using Scores = std::optional<std::vector<LeaderboardScore>>;
  Ask<Scores>(
      [leaderboardId](Store& s, Scores& scores) {
        LocalGamesDatabase* db = s.account && s.Online() ? s.Database() : nullptr;
        if (!db) return;
        scores = db->LoadScores(leaderboardId, s.account->playerId, PAGE_SIZE);
        if (!scores) s.LogFailure("cannot load the leaderboard");
      },
      [done = std::move(done)](Scores& scores) {
        if (done) done(std::move(scores));
      });
}

void LocalGamesServices::ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) {
  Ask<bool>(
      [score, leaderboardId](Store& s, bool& ok) {
        LocalGamesDatabase* db = s.account && s.Online() ? s.Database() : nullptr;
        if (!db) return;
        ok = db->ReportScore(leaderboardId, *s.account, score);
        if (!ok) s.LogFailure("cannot report the score");
      },
      [done = std::move(done)](bool& ok) {
        if (done) done(ok);
      });
}

bool LocalGamesServices::ShowLeaderboardUI(const std::string& leaderboardId) {
  if (!_account) return false;
  using Scores = std::optional<std::vector<LeaderboardScore>>;
  Ask<Scores>(
      [leaderboardId](Store& s, Scores& scores) {
        LocalGamesDatabase* db = s.account ? s.Database() : nullptr;
        if (db) scores = db->LoadScores(leaderboardId, s.account->playerId, PAGE_SIZE);
        if (db && !scores) s.LogFailure("cannot load the leaderboard");
        if (!scores) scores.emplace();  // the screen says the page is empty
      },
      [this, leaderboardId, playerId = _account->playerId](Scores& scores) {
        _screen.Show(leaderboardId, *scores, playerId);
        GamesServices::OnShowLeaderboard.Get().Raise(leaderboardId, *scores);
      });
  return true;
}

void LocalGamesServices::OpenWithAutomaticConflictResolution(const std::string& filename, EDataSource,
                                                             EConflictResolutionStrategy strategy, OpenCallback done) {
  Ask<SavedGameResult>(
      [filename, strategy](Store& s, SavedGameResult& r) {
        // Every read goes to the file: there is no cache to choose.
        r.game.filename = filename;
        std::optional<ESavedGameRequestStatus> refused = s.SavedGameRefusal(nullptr);
        r.status = refused.value_or(ESavedGameRequestStatus::Success);
        if (!refused && filename.empty()) r.status = ESavedGameRequestStatus::BadInputError;
        if (r.status != ESavedGameRequestStatus::Success) return;
        LocalGamesDatabase* db = s.Database();
        std::optional<SavedGameMetadata> opened = db ? db->OpenGame(s.account->playerId, filename) : std::nullopt;
        if (opened) {
          r.game = *opened;
          std::erase_if(s.strategies, [&](const auto& kept) { return kept.first == filename; });
          s.strategies.emplace_back(filename, strategy);
        } else {
          s.LogFailure("cannot open the saved game");
          r.status = ESavedGameRequestStatus::InternalError;
        }
      },
      [done = std::move(done)](SavedGameResult& r) {
        if (done) done(r.status, r.game);
      });
}

void LocalGamesServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                      std::vector<std::uint8_t> data, CommitCallback done) {
  Ask<SavedGameResult>(
      [game, update, data = std::move(data)](Store& s, SavedGameResult& r) {
        r.game = game;
        r.status = s.SavedGameRefusal(&game).value_or(ESavedGameRequestStatus::Success);
        if (update.playedTime && update.playedTime->count() < 0) r.status = ESavedGameRequestStatus::BadInputError;
        if (r.status != ESavedGameRequestStatus::Success) return;
        EConflictResolutionStrategy strategy = EConflictResolutionStrategy::UseLongestPlaytime;
        for (const auto& [name, chosen] : s.strategies)
          if (name == game.filename) strategy = chosen;
        LocalGamesDatabase* db = s.Database();
        LocalGamesDatabase::CommitResult result;
        if (db) result = db->CommitGame(s.account->playerId, game, update, data, strategy, NowMs());
        if (result.ok) {
          r.game = result.kept;
          if (!result.replaced)
            Log::Warning("games services: \"{}\" holds a longer game written by another installation; it was kept",
                         game.filename);
        } else {
          s.LogFailure("cannot write the saved game");
          r.status = ESavedGameRequestStatus::InternalError;
        }
      },
      [done = std::move(done)](SavedGameResult& r) {
        if (done) done(r.status, r.game);
      });
}

void LocalGamesServices::ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) {
  Ask<ReadResult>(
      [game](Store& s, ReadResult& r) {
        r.status = s.SavedGameRefusal(&game).value_or(ESavedGameRequestStatus::Success);
        if (r.status != ESavedGameRequestStatus::Success) return;
        LocalGamesDatabase* db = s.Database();
        std::optional<std::vector<std::uint8_t>> read =
            db ? db->ReadGame(s.account->playerId, game.filename) : std::nullopt;
        if (read) {
          r.data = std::move(*read);
        } else {
          s.LogFailure("cannot read the saved game");
          r.status = ESavedGameRequestStatus::InternalError;
        }
      },
      [done = std::move(done)](ReadResult& r) {
        if (done) done(r.status, r.data);
      });
}

}  // namespace engine
