#include "framework/level/LevelManager.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/level/LevelUserData.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

namespace {

// The full collection asked for on entering Pause. Memory here is freed as it goes, so the nearest
// thing is handing the allocator's free pages back to the system while the player is away.
void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  // The argument 0 asks for no spare room to be kept at the top of the heap.
  malloc_trim(0);
#endif
}

}  // namespace

LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;

// Only the two per-scene settings are visited after the base's fields; the running state of the
// flow is left out.
void LevelManager::Fields(engine::FieldVisitor& v) {
  MonoInitializer::Fields(v);
  v("_watchAdsWaitTime", _watchAdsWaitTime);
  v("_autoPause", _autoPause);
}

// Player data.

void LevelManager::TakeData() {
  UserDataManager* data = UserDataManager::Instance();
  // The reference and the raw module pointers are taken together, because the pointers are only
  // good while that manager lives.
  _userDataManager = data;
  _userData = data ? data->GetData<UserData>() : nullptr;
  _levelUserData = data ? data->GetData<LevelUserData>() : nullptr;
  if (!_userData || !_levelUserData) engine::Log::Error("the level flow found no player data; results stay in memory");
}

UserData& LevelManager::GetUserData() {
  // An empty reference means the module pointers may be stale, so they are taken again before
  // being used.
  if (!_userDataManager) TakeData();
  if (_userData) return *_userData;
  if (!_ownUserData) _ownUserData = std::make_unique<UserData>();
  return *_ownUserData;
}

LevelUserData& LevelManager::GetLevelUserData() {
  if (!_userDataManager) TakeData();
  if (_levelUserData) return *_levelUserData;
  if (!_ownLevelUserData) {
    _ownLevelUserData = std::make_unique<LevelUserData>();
    _ownLevelUserData->Load();
  }
  return *_ownLevelUserData;
}

int LevelManager::GetHighestLevel() { return GetLevelUserData().GetHighestLevel(); }
int LevelManager::GetTotalStar() { return GetLevelUserData().GetTotalStar(); }

// Initialisation and state.

void LevelManager::InitCore() {
  TakeData();
  SetState(ELevelState::Home);
  SetProgressLevel(GetHighestLevel());
}

// Exit listeners still read the old state from GetState, enter listeners the new one. Setting the
// current state again raises nothing.
void LevelManager::SetState(ELevelState state) {
  if (state == _state) return;
  OnStateExited.Raise(_state);
  _state = state;
  OnStateEntered.Raise(state);
  // Tests the member, not the argument: an enter listener may already have moved the flow on to
  // another state.
  if (_state == ELevelState::Pause) ReleaseFreeMemory();
}

// Progress values: each raises its event only when it really changes.

void LevelManager::SetProgressLevel(int value) {
  if (value == _progressLevel) return;
  _progressLevel = value;
  OnProgressLevelChanged.Raise(value);
}

void LevelManager::SetProgressRatio(float value) {
  if (value == _progressRatio) return;
  _progressRatio = value;
  OnProgressRatioChanged.Raise(value);
}

void LevelManager::SetProgressStar(int value) {
  if (value == _progressStar) return;
  _progressStar = value;
  OnProgressStarChanged.Raise(value);
}

void LevelManager::SetProgressScore(std::int64_t value) {
  if (value == _progressScore) return;
  _progressScore = value;
  // The best score is updated before the event, so a listener that reads it sees the new record.
  UserData& user = GetUserData();
  if (user.GetBestScore() < value) user.SetBestScore(value);
  OnProgressScoreChanged.Raise(value);
}

void LevelManager::ResetData() {
  _progressTimeLapse = 0.0f;
  SetProgressRatio(0.0f);
  SetProgressStar(0);
  _waitTimeRatio = 1.0f;
  _waitTime = _watchAdsWaitTime;
  // Gives the new attempt its one continue offer; WatchAds and CancelToWatchAds take it away.
  _canContinue = true;
}

// Operations.

void LevelManager::Begin(bool isTutorial) {
  ResetData();
  _isManualTutorial = isTutorial;
  UserData& user = GetUserData();
  // Either way into the tutorial clears the first-play flag, so the next Begin(false) starts a
  // real level.
  if (isTutorial || user.GetFirstTimePlay()) {
    user.SetFirstTimePlay(false);
    SetState(ELevelState::Tutorial);
    return;
  }
  if (_state != ELevelState::Home && _state != ELevelState::Tutorial && _state != ELevelState::Complete)
    SetProgressScore(0);
  SetState(ELevelState::Play);
}

void LevelManager::Home() { Home(GetHighestLevel()); }

void LevelManager::Home(int progressLevel) {
  if (_state != ELevelState::Tutorial && _state != ELevelState::Complete) {
    SetProgressScore(0);
    // Leaving from Pause skips Pause(false), so the frozen time scale has to be restored here.
    if (_state == ELevelState::Pause) engine::Time::SetTimeScale(_backupTimeScale);
  }
  ResetData();
  // Set before the state changes, so listeners to the Home event read the level being shown.
  SetProgressLevel(progressLevel);
  SetState(ELevelState::Home);
}

void LevelManager::Pause(bool isPause) {
  if (isPause) {
    // Accepting only Play also keeps a second Pause(true) from saving the frozen scale 0 as the
    // one to restore. A game running at 0.5 therefore resumes at 0.5.
    if (_state != ELevelState::Play) return;
    _backupState = ELevelState::Play;
    _backupTimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    SetState(ELevelState::Pause);
  } else {
    if (_state != ELevelState::Pause) return;
    engine::Time::SetTimeScale(_backupTimeScale);
    SetState(_backupState);
  }
}

void LevelManager::Complete(bool isWin, float delay) {
  if (delay > 0.0f)
    StartRoutine(DelayedComplete(isWin, delay));
  else
    CompleteCore(isWin);
}

engine::Routine LevelManager::DelayedComplete(bool isWin, float delay) {
  // Leaving Play before the wait stops the play clock in OnUpdate and makes Pause(true) do nothing
  // until the result is in.
  SetState(ELevelState::BeforeComplete);
  co_await engine::WaitForSeconds{delay};
  CompleteCore(isWin);
}

void LevelManager::CompleteCore(bool isWin) {
  ELevelState target = ELevelState::GameOver1;
  if (isWin) {
    // Raised while the state is not yet Complete, so displays can start animating to full before
    // the completion screen.
    SetProgressRatio(1.0f);
    LevelUserData& levels = GetLevelUserData();
    levels.UpdateLevel(_progressLevel, _progressStar);
    // Winning the highest level unlocks the next. With highest 5, winning level 5 with 3 stars
    // stores 5:3 and then adds 6:0; winning level 3 again only updates its own record.
    // _progressLevel itself stays on the level just won.
    if (_progressLevel == levels.GetHighestLevel()) levels.UpdateLevel(_progressLevel + 1, 0);
    target = ELevelState::Complete;
  } else if (_canContinue) {
    // The offer is made only when a video is ready to show; otherwise the loss goes straight to
    // GameOver1.
    AdvertiseManager* ads = AdvertiseManager::Instance();
    if (ads && ads->IsVideoLoaded()) {
      // The attempt is not over yet: the last score waits for the offer's outcome.
      SetState(ELevelState::GameOver0);
      return;
    }
  }
  GetUserData().SetLastScore(_progressScore);
  SetState(target);
}

void LevelManager::WatchAds() {
  if (_state != ELevelState::GameOver0) return;
  // Spent before the video starts, so an unearned reward makes CompleteCore finish the attempt
  // instead of offering again.
  _canContinue = false;
  // Must come before the video is asked for, since HandleRewardedVideo ignores a result in any
  // other state, including the immediate one below.
  SetState(ELevelState::WatchAds);
  AdvertiseManager* ads = AdvertiseManager::Instance();
  // The callback tests this reference when the video ends, so a result with no manager behind it
  // is dropped.
  engine::Ref<LevelManager> self(this);
  auto callback = [self](bool earned) {
    if (LevelManager* m = self.Get()) m->HandleRewardedVideo(earned);
  };
  if (ads)
    ads->ShowVideo(callback);
  else
    callback(false);
}

void LevelManager::HandleRewardedVideo(bool earned) {
  // A video that ends after the flow moved on (a reset, or home) changes nothing.
  if (_state != ELevelState::WatchAds) return;
  if (!earned) {
    CompleteCore(false);
    return;
  }
  OnRevived.Raise();
  // Play is entered first because Pause accepts no other state. The revived player lands in Pause
  // and continues with Pause(false).
  SetState(ELevelState::Play);
  Pause(true);
}

void LevelManager::CancelToWatchAds() {
  if (_state != ELevelState::GameOver0) return;
  _canContinue = false;
  CompleteCore(false);
}

void LevelManager::ResetAll() {
  // Pending delayed completions belong to the flow being forgotten.
  StopAllRoutines();
  // Written directly so that no state event is raised; the progress setters below still raise
  // theirs when a value changes.
  _state = ELevelState::None;
  SetProgressLevel(GetHighestLevel());
  SetProgressScore(0);
  _isManualTutorial = false;
  engine::Time::SetTimeScale(1.0f);
  ResetData();
}

// Frame step and application notifications.

void LevelManager::OnUpdate() {
  float dt = engine::Time::DeltaTime();
  if (_state == ELevelState::GameOver0) {
    // An offer without a length stays open until it is answered, and the division below never sees
    // zero.
    if (_watchAdsWaitTime <= 0.0f) return;
    _waitTime -= dt;
    // With a 5 second offer and 2 seconds left the ratio is 0.4; the clamp holds it at 0 when a
    // frame overshoots.
    _waitTimeRatio = std::clamp(_waitTime / _watchAdsWaitTime, 0.0f, 1.0f);
    // Running out of time ends the attempt without recording the last score.
    if (_waitTime <= 0.0f) SetState(ELevelState::GameOver1);
  } else if (_state == ELevelState::Play) {
    _progressTimeLapse += dt;
    _playTimeTemp += dt;
    // Whole seconds are credited and the fraction kept: 0.7 plus a 0.4 second frame credits 1 and
    // leaves 0.1.
    if (_playTimeTemp >= 1.0f) {
      // At most one second a frame; a larger remainder is credited in the following frames.
      _playTimeTemp -= 1.0f;
      UserData& user = GetUserData();
      user.SetPlayTime(user.GetPlayTime() + 1);
    }
  }
}

void LevelManager::OnApplicationPause(bool paused) {
  // Acts on the return to the application, not on leaving it; Pause(true) does nothing unless a
  // level is in Play.
  if (!paused && _autoPause) Pause(true);
}

}  // namespace framework
