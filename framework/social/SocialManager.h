#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/gamesservices/GamesServicesTypes.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/social/SocialData.h"

namespace framework {

class SocialUserData;
class UserData;

// Signs the player in to the games services (engine::GamesServices) and keeps the best score on the
// project's leaderboard. At start it waits for a network and tries the quiet sign-in once; the rank
// button asks for a manual one (ForceInit). Once signed in, one synchronisation loop runs for the
// manager's life, whatever the number of sign-ins: every AUTO_SYNC_INTERVAL seconds of game time it
// loads the board, stores the player's own score and rank in SocialUserData, and submits the best
// score of UserData when the board holds less.
class SocialManager : public MonoSingleton<SocialManager> {
  HN_TYPE(SocialManager, MonoSingleton<SocialManager>)

  // Seconds of game time between two passes of the synchronisation loop.
  static constexpr float AUTO_SYNC_INTERVAL = 60.0f;

  // Raised after every successful sign-in.
  static inline engine::StaticEvent<> OnInitialized;

  using ScoresCallback = std::function<void(const std::optional<std::vector<engine::LeaderboardScore>>& scores)>;

  std::int64_t GetScore() const;
  int GetRank() const;
  // The games services say the player is signed in.
  static bool IsAuthenticated();
  // A sign-in attempt is under way.
  bool IsInitializing() const { return _isInitializing; }
  // The synchronisation loop runs.
  bool IsSyncLoopRunning() const { return _syncLoopRunning; }

  // Starts a manual sign-in when signed out and no attempt is under way.
  void ForceInit();
  // Signed in: the project board's entries; signed out: none, at once.
  void LoadScores(ScoresCallback callback);
  // Signed in: reports the score and passes the result on; signed out: false, at once.
  void ReportScore(std::int64_t score, std::function<void(bool)> callback);
  // Signed in: opens the leaderboard screen; false when signed out.
  bool ShowLeaderboardUI();

  void Fields(engine::FieldVisitor& v) override;

  SocialData _data;  // per scene

 protected:
  void InitCore() override;

 private:
  void StartSignIn(bool force);
  engine::Routine SignIn(bool force);
  void ProcessAuthentication(bool success);
  engine::Routine SyncLoop();
  void HandleScoresLoaded(const std::optional<std::vector<engine::LeaderboardScore>>& scores);
  UserData* GetUserData();
  SocialUserData* GetSocialUserData();

  UserData* _userData = nullptr;              // owned by the user data manager
  SocialUserData* _socialUserData = nullptr;  // owned by the user data manager
  bool _isInitializing = false;
  bool _syncLoopRunning = false;
  bool _passWaiting = false;
};

}  // namespace framework
