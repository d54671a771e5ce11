/*
 * Signs the player in to the platform's games services and then keeps the stored score and rank in
 * step with the leaderboard. InitCore starts a quiet sign-in, ForceInit a manual one, and both end
 * in ProcessAuthentication. The first success starts SyncLoop, which loads the scores, reports a
 * better local best, and pauses before the next pass. `_passWaiting` links the loop to its
 * callbacks: whichever callback finishes the pass must clear it, or the loop waits forever.
 */
#include "framework/social/SocialManager.h"

#include "engine/core/Reflection.h"
#include "engine/gamesservices/GamesServices.h"
#include "framework/social/SocialUserData.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

namespace {
engine::IGamesServices& Client() { return engine::GamesServices::Client(); }
}  // namespace

void SocialManager::Fields(engine::FieldVisitor& v) {
  MonoInitializer::Fields(v);
  v("_data", _data);
}

void SocialManager::InitCore() {
  GetUserData();
  GetSocialUserData();
  // The world's games-services client is the platform's; nothing to activate beyond taking it.
  Client();
  StartSignIn(false);
}

UserData* SocialManager::GetUserData() {
  // A failed lookup leaves the pointer null, so the next call tries again; a found object is kept.
  if (!_userData)
    if (UserDataManager* data = UserDataManager::Instance()) _userData = data->GetData<UserData>();
  return _userData;
}

SocialUserData* SocialManager::GetSocialUserData() {
  if (!_socialUserData)
    if (UserDataManager* data = UserDataManager::Instance()) _socialUserData = data->GetData<SocialUserData>();
  return _socialUserData;
}

// Reads only the cached pointer and never looks the data up, so the result is 0 until
// GetSocialUserData has succeeded.
std::int64_t SocialManager::GetScore() const { return _socialUserData ? _socialUserData->GetScore() : 0; }

int SocialManager::GetRank() const { return _socialUserData ? _socialUserData->GetRank() : 0; }

bool SocialManager::IsAuthenticated() { return Client().IsAuthenticated(); }

void SocialManager::ForceInit() {
  if (IsAuthenticated() || _isInitializing) return;
  StartSignIn(true);
}

void SocialManager::StartSignIn(bool force) {
  // Stays set through the wait for a network as well, so ForceInit does nothing during that time.
  _isInitializing = true;
  StartRoutine(SignIn(force));
}

engine::Routine SocialManager::SignIn(bool force) {
  // No time limit: the attempt waits as long as there is no network.
  co_await engine::WaitWhile{
      [] { return Client().InternetReachability() == engine::ENetworkReachability::NotReachable; }};
  // The client may answer after this manager is gone; the callbacks go through the Ref and then do
  // nothing.
  engine::Ref<SocialManager> self(this);
  if (force) {
    Client().ManuallyAuthenticate([self](engine::ESignInStatus status) {
      if (SocialManager* m = self.Get()) m->ProcessAuthentication(status == engine::ESignInStatus::Success);
    });
  } else {
    Client().Authenticate([self](bool success) {
      if (SocialManager* m = self.Get()) m->ProcessAuthentication(success);
    });
  }
}

void SocialManager::ProcessAuthentication(bool success) {
  _isInitializing = false;
  if (!success) return;
  // One loop for the manager's life: a second sign-in does not start another.
  if (!_syncLoopRunning) {
    _syncLoopRunning = true;
    StartRoutine(SyncLoop());
  }
  // Raised on each successful sign-in, not just the one that started the loop.
  OnInitialized.Raise();
}

engine::Routine SocialManager::SyncLoop() {
  while (true) {
    // Must be set before LoadScores, which calls back at once when nobody is signed in. Set
    // afterwards, it would overwrite that answer and the loop would never go on.
    _passWaiting = true;
    engine::Ref<SocialManager> self(this);
    LoadScores([self](const std::optional<std::vector<engine::LeaderboardScore>>& scores) {
      if (SocialManager* m = self.Get()) m->HandleScoresLoaded(scores);
    });
    co_await engine::WaitWhile{[this] { return _passWaiting; }};
    co_await engine::WaitForSeconds{AUTO_SYNC_INTERVAL};
  }
}

void SocialManager::HandleScoresLoaded(const std::optional<std::vector<engine::LeaderboardScore>>& scores) {
  SocialUserData* social = GetSocialUserData();
  UserData* user = GetUserData();
  if (scores && social) {
    const std::string me = Client().UserId();
    for (const engine::LeaderboardScore& entry : *scores) {
      if (entry.userId != me) continue;
      social->SetScore(entry.value);
      social->SetRank(entry.rank);
      break;
    }
  }
  const std::int64_t best = user ? user->GetBestScore() : 0;
  // With a stored score of 900 and a local best of 1200, 1200 is reported and the pass stays open
  // until the answer comes. The stored score is left alone here, so after a failed report a later
  // pass tries again.
  if (social && social->GetScore() < best) {
    engine::Ref<SocialManager> self(this);
    ReportScore(best, [self](bool) {
      if (SocialManager* m = self.Get()) m->_passWaiting = false;
    });
    return;
  }
  _passWaiting = false;
}

void SocialManager::LoadScores(ScoresCallback callback) {
  if (!IsAuthenticated()) {
    // No value means the scores were not loaded, which differs from an empty list.
    if (callback) callback(std::nullopt);
    return;
  }
  Client().LoadScores(_data.GetPlatformLeaderBoardID(),
                      [callback = std::move(callback)](std::optional<std::vector<engine::LeaderboardScore>> scores) {
                        if (callback) callback(scores);
                      });
}

void SocialManager::ReportScore(std::int64_t score, std::function<void(bool)> callback) {
  if (!IsAuthenticated()) {
    if (callback) callback(false);
    return;
  }
  Client().ReportScore(score, _data.GetPlatformLeaderBoardID(), [callback = std::move(callback)](bool success) {
    if (callback) callback(success);
  });
}

bool SocialManager::ShowLeaderboardUI() {
  if (!IsAuthenticated()) return false;
  return Client().ShowLeaderboardUI(_data.GetPlatformLeaderBoardID());
}

}  // namespace framework
