#include "engine/gamesservices/LocalGamesServices.h"

#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

LocalGamesServices::LocalGamesServices(GamesServicesSettings settings) : _settings(std::move(settings)) {}

LocalGamesServices::~LocalGamesServices() = default;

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

LocalGamesDatabase* LocalGamesServices::Database() const {
  if (_broken) return nullptr;
  if (_db && _db->IsOpen()) return _db.get();
  _db = std::make_unique<LocalGamesDatabase>(_settings.databasePath, LocalGamesDatabase::EOpenMode::ReadWrite);
  switch (_db->OpenResult()) {
    case LocalGamesDatabase::EOpenResult::Opened:
    case LocalGamesDatabase::EOpenResult::Created:
      return _db.get();
    case LocalGamesDatabase::EOpenResult::Unreadable:
      _broken = true;
      if (_db->MovedAside().empty())
        Log::Error("games services: cannot read {}; playing signed out", _db->Error());
      else
        Log::Error("games services: cannot read {}; kept as {}, playing signed out", _db->Error(),
                   _db->MovedAside().string());
      break;
    case LocalGamesDatabase::EOpenResult::TooNew:
      _broken = true;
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

void LocalGamesServices::LogFailure(const char* what) const {
  // The database's error says what failed, and in which file.
  if (!_db)
    Log::Error("games services: {}: {} cannot be opened", what, _settings.databasePath.string());
  else
    Log::Error("games services: {}{}", _db->Error(),
               _db->LastFailureWasBusy() ? " (the file is held by another program)" : "");
}

void LocalGamesServices::Post(std::function<void()> answer) {
  if (answer) _answers.push_back(std::move(answer));
}

void LocalGamesServices::Update() {
  if (_answers.empty()) return;
  // Answers posted by these callbacks wait for the next frame.
  std::vector<std::function<void()>> due;
  due.swap(_answers);
  for (auto& answer : due) answer();
}

bool LocalGamesServices::Online() const { return InternetReachability() != ENetworkReachability::NotReachable; }

ENetworkReachability LocalGamesServices::InternetReachability() const {
  if (_settings.offline) return ENetworkReachability::NotReachable;
  const auto now = std::chrono::steady_clock::now();
  if (!_offlineSwitch || now - _offlineReadAt >= REACHABILITY_REFRESH) {
    _offlineReadAt = now;
    LocalGamesDatabase* db = Database();
    std::optional<bool> offline = db ? db->IsOffline() : std::optional<bool>(false);
    // A switch that cannot be read now keeps its last value.
    if (offline) _offlineSwitch = offline;
    if (!_offlineSwitch) _offlineSwitch = false;
  }
  return *_offlineSwitch ? ENetworkReachability::NotReachable : ENetworkReachability::ReachableViaLocalAreaNetwork;
}

void LocalGamesServices::Authenticate(SignInCallback done) {
  ManuallyAuthenticate([done = std::move(done)](ESignInStatus status) {
    if (done) done(status == ESignInStatus::Success);
  });
}

void LocalGamesServices::ManuallyAuthenticate(ManualSignInCallback done) {
  ESignInStatus status = ESignInStatus::InternalError;
  if (_account) {
    status = ESignInStatus::Success;
  } else if (LocalGamesDatabase* db = Database()) {
    if (!Online()) {
      Log::Warning("games services: no network; not signed in");
    } else if ((_account = db->SignIn(SystemUserName()))) {
      status = ESignInStatus::Success;
    } else {
      LogFailure("cannot sign in");
    }
  }
  Post([done = std::move(done), status] {
    if (done) done(status);
  });
}

void LocalGamesServices::LoadScores(const std::string& leaderboardId, ScoresCallback done) {
  std::optional<std::vector<LeaderboardScore>> scores;
  LocalGamesDatabase* db = _account && Online() ? Database() : nullptr;
  if (db) {
    scores = db->LoadScores(leaderboardId, _account->playerId, PAGE_SIZE);
    if (!scores) LogFailure("cannot load the leaderboard");
  }
  Post([done = std::move(done), scores = std::move(scores)]() mutable {
    if (done) done(std::move(scores));
  });
}

void LocalGamesServices::ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) {
  bool ok = false;
  LocalGamesDatabase* db = _account && Online() ? Database() : nullptr;
  if (db) {
    ok = db->ReportScore(leaderboardId, *_account, score);
    if (!ok) LogFailure("cannot report the score");
  }
  Post([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

bool LocalGamesServices::ShowLeaderboardUI(const std::string& leaderboardId) {
  LocalGamesDatabase* db = _account ? Database() : nullptr;
  if (!db) return false;
  std::optional<std::vector<LeaderboardScore>> scores = db->LoadScores(leaderboardId, _account->playerId, PAGE_SIZE);
  if (!scores) {
    LogFailure("cannot load the leaderboard");
    scores.emplace();
  }
  Post([this, leaderboardId, scores = std::move(*scores), playerId = _account->playerId] {
    _screen.Show(leaderboardId, scores, playerId);
    GamesServices::OnShowLeaderboard.Get().Raise(leaderboardId, scores);
  });
  return true;
}

std::optional<ESavedGameRequestStatus> LocalGamesServices::SavedGameRefusal(const SavedGameMetadata* game) const {
  if (!_account) return ESavedGameRequestStatus::AuthenticationError;
  if (!Online()) return ESavedGameRequestStatus::TimeoutError;
  if (game && (!game->isOpen || game->filename.empty())) return ESavedGameRequestStatus::BadInputError;
  return std::nullopt;
}

void LocalGamesServices::OpenWithAutomaticConflictResolution(const std::string& filename, EDataSource,
                                                             EConflictResolutionStrategy strategy, OpenCallback done) {
  // Every read goes to the file: there is no cache to choose.
  SavedGameMetadata game;
  game.filename = filename;
  std::optional<ESavedGameRequestStatus> refused = SavedGameRefusal(nullptr);
  ESavedGameRequestStatus status = refused.value_or(ESavedGameRequestStatus::Success);
  if (!refused && filename.empty()) status = ESavedGameRequestStatus::BadInputError;
  if (status == ESavedGameRequestStatus::Success) {
    LocalGamesDatabase* db = Database();
    std::optional<SavedGameMetadata> opened = db ? db->OpenGame(_account->playerId, filename) : std::nullopt;
    if (opened) {
      game = *opened;
      std::erase_if(_strategies, [&](const auto& s) { return s.first == filename; });
      _strategies.emplace_back(filename, strategy);
    } else {
      LogFailure("cannot open the saved game");
      status = ESavedGameRequestStatus::InternalError;
    }
  }
  Post([done = std::move(done), status, game] {
    if (done) done(status, game);
  });
}

void LocalGamesServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                      std::vector<std::uint8_t> data, CommitCallback done) {
  SavedGameMetadata kept = game;
  ESavedGameRequestStatus status = SavedGameRefusal(&game).value_or(ESavedGameRequestStatus::Success);
  if (update.playedTime && update.playedTime->count() < 0) status = ESavedGameRequestStatus::BadInputError;
  if (status == ESavedGameRequestStatus::Success) {
    EConflictResolutionStrategy strategy = EConflictResolutionStrategy::UseLongestPlaytime;
    for (const auto& [name, chosen] : _strategies)
      if (name == game.filename) strategy = chosen;
    LocalGamesDatabase* db = Database();
    LocalGamesDatabase::CommitResult result;
    if (db) result = db->CommitGame(_account->playerId, game, update, data, strategy, NowMs());
    if (result.ok) {
      kept = result.kept;
      if (!result.replaced)
        Log::Warning("games services: \"{}\" holds a longer game written by another installation; it was kept",
                     game.filename);
    } else {
      LogFailure("cannot write the saved game");
      status = ESavedGameRequestStatus::InternalError;
    }
  }
  Post([done = std::move(done), status, kept] {
    if (done) done(status, kept);
  });
}

void LocalGamesServices::ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) {
  std::vector<std::uint8_t> data;
  ESavedGameRequestStatus status = SavedGameRefusal(&game).value_or(ESavedGameRequestStatus::Success);
  if (status == ESavedGameRequestStatus::Success) {
    LocalGamesDatabase* db = Database();
    std::optional<std::vector<std::uint8_t>> read = db ? db->ReadGame(_account->playerId, game.filename) : std::nullopt;
    if (read) {
      data = std::move(*read);
    } else {
      LogFailure("cannot read the saved game");
      status = ESavedGameRequestStatus::InternalError;
    }
  }
  Post([done = std::move(done), status, data = std::move(data)] {
    if (done) done(status, data);
  });
}

}  // namespace engine
