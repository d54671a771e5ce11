#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/IGamesServices.h"

namespace engine {

// A games-services back end for tests, driven by the test itself. Each request is answered at the
// Update after its delay (SetDelayFrames, default 0: the next Update), or, while held (SetHold),
// only when the test releases it; a held request that is never released never answers, as a lost
// answer of the real service. The outcome is worked out when the answer is given, from the script
// as it stands then: a request asked online whose answer comes after SetReachability(NotReachable)
// fails as the real one does (saved games: TimeoutError), and one whose answer comes after SignOut
// fails as signed out (AuthenticationError).
//
// The cloud holds at most one saved game per name, plus an optional second version (AddConflict)
// that the next open resolves with the strategy it is given. Operations are recorded by name.
class ScriptedGamesServices final : public IGamesServices {
 public:
  struct CloudGame {
    std::vector<std::uint8_t> data;
    std::chrono::milliseconds playedTime{0};
    std::string description;
    std::optional<std::vector<std::uint8_t>> coverImagePng;
    std::int64_t version = 0;
  };

  // The script.
  void SetAuthenticateResult(bool success) { _authenticateResult = success; }
  void SetManualSignInStatus(ESignInStatus status) { _manualStatus = status; }
  void SetOpenStatus(ESavedGameRequestStatus status) { _openStatus = status; }
  void SetCommitStatus(ESavedGameRequestStatus status) { _commitStatus = status; }
  void SetReadStatus(ESavedGameRequestStatus status) { _readStatus = status; }
  void SetReachability(ENetworkReachability reachability) { _reachability = reachability; }
  // The board LoadScores gives; `SetScoresFail` makes loads answer none.
  void SetScores(std::vector<LeaderboardScore> scores) { _scores = std::move(scores); }
  void SetScoresFail(bool fail) { _scoresFail = fail; }
  void SetReportResult(bool success) { _reportResult = success; }
  void SetUser(std::string id, std::string name);
  // Signs in at once, or out; answers still waiting then see the new state.
  void SignIn() { _signedIn = true; }
  void SignOut() { _signedIn = false; }

  // Timing.
  void SetDelayFrames(int frames) { _delayFrames = frames; }
  void SetHold(bool hold) { _hold = hold; }
  std::size_t Pending() const { return _pending.size(); }
  // Answers the oldest waiting request now; false when none waits.
  bool AnswerNext();
  void AnswerAll();
  // Forgets every waiting request: they never answer.
  void DropPending() { _pending.clear(); }

  // The cloud.
  void SetCloud(const std::string& name, CloudGame game);
  const CloudGame* Cloud(const std::string& name) const;
  // A second version of `name`, written elsewhere from the same start; the next open resolves it.
  void AddConflict(const std::string& name, CloudGame other);

  // What was asked.
  const std::vector<std::string>& Calls() const { return _calls; }
  int Count(const std::string& call) const;
  const std::vector<std::int64_t>& ReportedScores() const { return _reported; }
  const std::vector<std::string>& ShownLeaderboards() const { return _shownBoards; }
  const std::optional<SavedGameMetadataUpdate>& LastCommitUpdate() const { return _lastUpdate; }

  // IGamesServices
  void Update() override;
  bool IsAuthenticated() const override { return _signedIn; }
  std::string UserId() const override { return _signedIn ? _userId : std::string(); }
  std::string UserName() const override { return _signedIn ? _userName : std::string(); }
  void Authenticate(SignInCallback done) override;
  void ManuallyAuthenticate(ManualSignInCallback done) override;
  void LoadScores(const std::string& leaderboardId, ScoresCallback done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) override;
  bool ShowLeaderboardUI(const std::string& leaderboardId) override;
  void OpenWithAutomaticConflictResolution(const std::string& filename, EDataSource source,
                                           EConflictResolutionStrategy strategy, OpenCallback done) override;
  void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                    std::vector<std::uint8_t> data, CommitCallback done) override;
  void ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) override;
  ENetworkReachability InternetReachability() const override { return _reachability; }

 private:
  struct Request {
    int dueIn = 0;  // Updates left; -1 while held
    std::function<void()> answer;
  };
  struct Named {
    std::string name;
    CloudGame game;
  };

  bool Online() const { return _reachability != ENetworkReachability::NotReachable; }
  void Queue(std::string call, std::function<void()> answer);
  // The saved-game status an answer gives now: the network, the account, then the script.
  ESavedGameRequestStatus StatusNow(ESavedGameRequestStatus scripted) const;
  CloudGame* Find(const std::string& name);
  SavedGameMetadata Metadata(const std::string& name) const;

  bool _signedIn = false;
  std::string _userId = "player-1";
  std::string _userName = "Tester";
  bool _authenticateResult = true;
  ESignInStatus _manualStatus = ESignInStatus::Success;
  ESavedGameRequestStatus _openStatus = ESavedGameRequestStatus::Success;
  ESavedGameRequestStatus _commitStatus = ESavedGameRequestStatus::Success;
  ESavedGameRequestStatus _readStatus = ESavedGameRequestStatus::Success;
  ENetworkReachability _reachability = ENetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<LeaderboardScore> _scores;
  bool _scoresFail = false;
  bool _reportResult = true;

  int _delayFrames = 0;
  bool _hold = false;
  std::deque<Request> _pending;

  std::vector<Named> _cloud;
  std::vector<Named> _conflicts;

  std::vector<std::string> _calls;
  std::vector<std::int64_t> _reported;
  std::vector<std::string> _shownBoards;
  std::optional<SavedGameMetadataUpdate> _lastUpdate;
};

}  // namespace engine
