#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/GamesServicesTypes.h"

namespace engine {

// The platform's games services: the player's account, leaderboards and saved games, and the
// device's network reachability. One back end per file: the local one of the desktop
// (LocalGamesServices, over SQLite), the phone's client, and the scriptable double of the tests.
//
// Every callback runs on the main thread, never inside the call that asked for it (the back end
// answers from Update, between frames, or later), and at most once per request; a back end that
// loses its answer never calls at all, so callers that must end keep their own time limit.
class IGamesServices {
 public:
  using SignInCallback = std::function<void(bool success)>;
  using ManualSignInCallback = std::function<void(ESignInStatus status)>;
  // The loaded entries, or none when the board could not be read.
  using ScoresCallback = std::function<void(std::optional<std::vector<LeaderboardScore>> scores)>;
  using ReportCallback = std::function<void(bool success)>;
  using OpenCallback = std::function<void(ESavedGameRequestStatus status, const SavedGameMetadata& game)>;
  using CommitCallback = std::function<void(ESavedGameRequestStatus status, const SavedGameMetadata& game)>;
  using ReadCallback = std::function<void(ESavedGameRequestStatus status, const std::vector<std::uint8_t>& data)>;

  virtual ~IGamesServices() = default;

  // Called by the world's loop once per frame, at the start of EarlyUpdate: answers due are given.
  virtual void Update() {}

  // The account.
  virtual bool IsAuthenticated() const = 0;
  // The signed-in player's id and name; empty while signed out.
  virtual std::string UserId() const = 0;
  virtual std::string UserName() const = 0;
  // The quiet sign-in of a start: yes or no.
  virtual void Authenticate(SignInCallback done) = 0;
  // The sign-in the player asked for.
  virtual void ManuallyAuthenticate(ManualSignInCallback done) = 0;

  // Leaderboards. LoadScores gives a page of the board that holds the signed-in player's own entry
  // when there is one. A report keeps the better of the new and the stored score.
  virtual void LoadScores(const std::string& leaderboardId, ScoresCallback done) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback done) = 0;
  // Opens the leaderboard screen; false when it cannot be shown (signed out).
  virtual bool ShowLeaderboardUI(const std::string& leaderboardId) = 0;

  // Saved games, each named by its file name within the signed-in player's account.
  virtual void OpenWithAutomaticConflictResolution(const std::string& filename, EDataSource source,
                                                   EConflictResolutionStrategy strategy, OpenCallback done) = 0;
  // Writes `data` with the metadata changes over the opened game; the game must be open.
  virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                            std::vector<std::uint8_t> data, CommitCallback done) = 0;
  // The opened game's bytes (empty when nothing was ever written).
  virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) = 0;

  // The network.
  virtual ENetworkReachability InternetReachability() const = 0;
};

}  // namespace engine
