/*
 * Plays a games service from memory, with the test setting both timing and outcome. Most requests
 * go through Queue, which records the call and stores a closure; Update, AnswerNext or AnswerAll
 * later runs it. The closure reads the script, the sign-in state and the cloud only when it runs,
 * and that is also when it changes them. ShowLeaderboardUI is the exception and answers inside the
 * call. The closures hold a plain pointer to this object, so they must not run after it is gone.
 */
#include "engine/gamesservices/testing/ScriptedGamesServices.h"

#include <algorithm>
#include <utility>

namespace engine {

void ScriptedGamesServices::SetUser(std::string id, std::string name) {
  _userId = std::move(id);
  _userName = std::move(name);
}

void ScriptedGamesServices::Queue(std::string call, std::function<void()> answer) {
  _calls.push_back(std::move(call));
  // Hold and delay are fixed when the request is asked; changing either later does not touch
  // requests already waiting.
  _pending.push_back({_hold ? -1 : _delayFrames, std::move(answer)});
}

bool ScriptedGamesServices::AnswerNext() {
  if (_pending.empty()) return false;
  // Taken off the queue before it runs, so the callback may ask again or drop the waiting
  // requests.
  std::function<void()> answer = std::move(_pending.front().answer);
  _pending.pop_front();
  answer();
  return true;
}

// Answers delayed and held requests alike. It stops early if a callback empties the queue.
void ScriptedGamesServices::AnswerAll() {
  // Only those waiting now: answers may ask again.
  for (std::size_t n = _pending.size(); n > 0 && AnswerNext(); --n) {
  }
}

void ScriptedGamesServices::Update() {
  // Due answers are collected first and run after the loop, so a callback that queues requests
  // cannot disturb the iteration, and its new requests wait for a later Update.
  std::vector<std::function<void()>> due;
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->dueIn == 0) {
      due.push_back(std::move(it->answer));
      it = _pending.erase(it);
    } else {
      // A delay of 2 counts down to 1 and then 0 in two Updates and is answered in the third. Held
      // requests, at -1, are passed over, so later ones can be answered before them.
      if (it->dueIn > 0) --it->dueIn;
      ++it;
    }
  }
  for (auto& answer : due) answer();
}

// Matches the whole recorded text, including the part after the colon, as in "Open:" followed by
// the filename.
int ScriptedGamesServices::Count(const std::string& call) const {
  return static_cast<int>(std::count(_calls.begin(), _calls.end(), call));
}

void ScriptedGamesServices::SetCloud(const std::string& name, CloudGame game) {
  if (CloudGame* found = Find(name)) {
    *found = std::move(game);
    return;
  }
  _cloud.push_back({name, std::move(game)});
}

// The pointer goes into a vector, so it holds only until SetCloud adds another game.
const ScriptedGamesServices::CloudGame* ScriptedGamesServices::Cloud(const std::string& name) const {
  for (const auto& c : _cloud)
    if (c.name == name) return &c.game;
  return nullptr;
}

ScriptedGamesServices::CloudGame* ScriptedGamesServices::Find(const std::string& name) {
  for (auto& c : _cloud)
    if (c.name == name) return &c.game;
  return nullptr;
}

void ScriptedGamesServices::AddConflict(const std::string& name, CloudGame other) {
  _conflicts.push_back({name, std::move(other)});
}

// A name the cloud does not hold still gives open metadata, with the default values, so a new game
// can be opened and then committed.
SavedGameMetadata ScriptedGamesServices::Metadata(const std::string& name) const {
  SavedGameMetadata m;
  m.filename = name;
  if (const CloudGame* game = Cloud(name)) {
    m.totalTimePlayed = game->playedTime;
    m.description = game->description;
    m.version = game->version;
  }
  m.isOpen = true;
  return m;
}

ESavedGameRequestStatus ScriptedGamesServices::StatusNow(ESavedGameRequestStatus scripted) const {
  // The network is tested before the account, so a request that is both offline and signed out
  // ends with TimeoutError.
  if (!Online()) return ESavedGameRequestStatus::TimeoutError;
  if (!_signedIn) return ESavedGameRequestStatus::AuthenticationError;
  return scripted;
}

void ScriptedGamesServices::Authenticate(SignInCallback done) {
  Queue("Authenticate", [this, done = std::move(done)] {
    const bool ok = _authenticateResult && Online();
    // A failed attempt leaves an existing sign-in as it was.
    if (ok) _signedIn = true;
    if (done) done(ok);
  });
}

void ScriptedGamesServices::ManuallyAuthenticate(ManualSignInCallback done) {
  Queue("ManuallyAuthenticate", [this, done = std::move(done)] {
    // Being offline overrides the scripted status.
    ESignInStatus status = Online() ? _manualStatus : ESignInStatus::InternalError;
    if (status == ESignInStatus::Success) _signedIn = true;
    if (done) done(status);
  });
}

void ScriptedGamesServices::LoadScores(const std::string& leaderboardId, ScoresCallback done) {
  Queue("LoadScores:" + leaderboardId, [this, done = std::move(done)] {
    // An empty optional means the load failed; a board without scores comes back as an empty list.
    std::optional<std::vector<LeaderboardScore>> scores;
    if (Online() && _signedIn && !_scoresFail) scores = _scores;
    if (done) done(std::move(scores));
  });
}

void ScriptedGamesServices::ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) {
  Queue("ReportScore:" + leaderboardId, [this, score, done = std::move(done)] {
    const bool ok = Online() && _signedIn && _reportResult;
    if (ok) _reported.push_back(score);
    if (done) done(ok);
  });
}

bool ScriptedGamesServices::ShowLeaderboardUI(const std::string& leaderboardId) {
  _calls.push_back("ShowLeaderboardUI:" + leaderboardId);
  if (!_signedIn) return false;
  _shownBoards.push_back(leaderboardId);
  return true;
}

void ScriptedGamesServices::OpenWithAutomaticConflictResolution(const std::string& filename, EDataSource,
                                                                EConflictResolutionStrategy strategy,
                                                                OpenCallback done) {
  Queue("Open:" + filename, [this, filename, strategy, done = std::move(done)] {
    ESavedGameRequestStatus status = StatusNow(_openStatus);
    if (status == ESavedGameRequestStatus::Success) {
      // Two versions meet: the strategy keeps one, the other is gone.
      for (auto it = _conflicts.begin(); it != _conflicts.end();) {
        if (it->name != filename) {
          ++it;
          continue;
        }
        // Looked up anew for each conflict, because SetCloud may have added the game or replaced
        // it in the previous round.
        CloudGame* mine = Find(filename);
        // Unless the strategy is UseMostRecentlySaved, the longer played time wins: 90 seconds
        // elsewhere replaces 60 here, while a tie keeps the stored game. With nothing stored, the
        // other version is taken.
        const bool otherWins = !mine || strategy == EConflictResolutionStrategy::UseMostRecentlySaved ||
                               it->game.playedTime > mine->playedTime;
        if (otherWins) SetCloud(filename, std::move(it->game));
        it = _conflicts.erase(it);
      }
    }
    SavedGameMetadata game = Metadata(filename);
    if (status != ESavedGameRequestStatus::Success) game.isOpen = false;
    if (done) done(status, game);
  });
}

void ScriptedGamesServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                         std::vector<std::uint8_t> data, CommitCallback done) {
  // The lambda is mutable so that the captured bytes can be moved into the cloud rather than
  // copied.
  Queue("Commit:" + game.filename, [this, game, update, data = std::move(data), done = std::move(done)]() mutable {
    ESavedGameRequestStatus status = StatusNow(_commitStatus);
    // Judged by the metadata as passed in, and only after network, account and script allow
    // success.
    if (status == ESavedGameRequestStatus::Success && (!game.isOpen || game.filename.empty()))
      status = ESavedGameRequestStatus::BadInputError;
    SavedGameMetadata result = game;
    if (status == ESavedGameRequestStatus::Success) {
      _lastUpdate = update;
      CloudGame next;
      // Starting from the stored game keeps the played time, description and cover that the update
      // leaves out. The data is always replaced.
      if (const CloudGame* before = Cloud(game.filename)) next = *before;
      next.data = std::move(data);
      if (update.playedTime) next.playedTime = *update.playedTime;
      if (update.description) next.description = *update.description;
      if (update.coverImagePng) next.coverImagePng = update.coverImagePng;
      // A first commit under a new name gets version 1.
      ++next.version;
      SetCloud(game.filename, std::move(next));
      result = Metadata(game.filename);
      // Metadata marks its result open; a commit closes the game, so using this result for another
      // commit or read gives BadInputError.
      result.isOpen = false;
    }
    if (done) done(status, result);
  });
}

void ScriptedGamesServices::ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) {
  Queue("Read:" + game.filename, [this, game, done = std::move(done)] {
    ESavedGameRequestStatus status = StatusNow(_readStatus);
    if (status == ESavedGameRequestStatus::Success && (!game.isOpen || game.filename.empty()))
      status = ESavedGameRequestStatus::BadInputError;
    std::vector<std::uint8_t> data;
    if (status == ESavedGameRequestStatus::Success)
      if (const CloudGame* found = Cloud(game.filename)) data = found->data;
    if (done) done(status, data);
  });
}

}  // namespace engine
