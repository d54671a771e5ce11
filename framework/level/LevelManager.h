#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/level/ELevelState.h"
#include "framework/level/LevelEvents.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

class LevelUserData;
class UserData;
class UserDataManager;

// The level flow: a state machine over ELevelState that the game drives (begin a level, end it won
// or lost, pause it, go home). Around the states it keeps the progress of the level being played
// (level number, completion ratio, stars, score), credits play time, offers one continue per
// attempt after a loss while a rewarded video is ready, and records results in the player's data.
// Everything else follows the flow through the static events.
class LevelManager : public MonoSingleton<LevelManager> {
  HN_TYPE(LevelManager, MonoSingleton<LevelManager>)

  LevelManager();
  ~LevelManager() override;

  // The events of LevelEvents, under the manager's name.
  static inline const engine::StaticEvent<ELevelState>& OnStateEntered = LevelEvents::OnStateEntered;
  static inline const engine::StaticEvent<ELevelState>& OnStateExited = LevelEvents::OnStateExited;
  static inline const engine::StaticEvent<int>& OnProgressLevelChanged = LevelEvents::OnProgressLevelChanged;
  static inline const engine::StaticEvent<float>& OnProgressRatioChanged = LevelEvents::OnProgressRatioChanged;
  static inline const engine::StaticEvent<int>& OnProgressStarChanged = LevelEvents::OnProgressStarChanged;
  static inline const engine::StaticEvent<std::int64_t>& OnProgressScoreChanged = LevelEvents::OnProgressScoreChanged;
  static inline const engine::StaticEvent<>& OnRevived = LevelEvents::OnRevived;

  int GetHighestLevel();
  int GetTotalStar();
  ELevelState GetState() const { return _state; }
  int GetProgressLevel() const { return _progressLevel; }
  // Game time spent in Play since the last Begin or Home.
  float GetProgressTimeLapse() const { return _progressTimeLapse; }
  // Time left of the continue offer, and the same as a share of the offer's length.
  float GetWaitTime() const { return _waitTime; }
  float GetWaitTimeRatio() const { return _waitTimeRatio; }
  // The running tutorial was asked for (Begin(true)) rather than forced by a first play.
  bool IsManualTutorial() const { return _isManualTutorial; }

  float GetProgressRatio() const { return _progressRatio; }
  void SetProgressRatio(float value);
  int GetProgressStar() const { return _progressStar; }
  void SetProgressStar(int value);
  std::int64_t GetProgressScore() const { return _progressScore; }
  // Raises the best score of the player's data before the score event when the new score beats it.
  void SetProgressScore(std::int64_t value);

  // Starts a level, or the tutorial (asked for, or on the first play). The score carries on from
  // Home, Tutorial and Complete and restarts from any other state.
  void Begin(bool isTutorial);
  // The home screen showing the highest unlocked level, or `progressLevel`.
  void Home();
  void Home(int progressLevel);
  // Pauses a level in Play (freezing game time) or resumes a paused one.
  void Pause(bool isPause);
  // Ends the level, after `delay` seconds of game time (in BeforeComplete) when `delay` > 0.
  void Complete(bool isWin, float delay);
  // Accepts the continue offer of GameOver0: the rewarded video plays.
  void WatchAds();
  // Refuses the continue offer of GameOver0.
  void CancelToWatchAds();
  // Forgets the flow without a state event: None, the highest level, no score, time scale 1. The
  // next state change is announced as a change from None, so every listener refreshes.
  void ResetAll();

  void OnApplicationPause(bool paused) override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void InitCore() override;
  void OnUpdate() override;

 private:
  void SetState(ELevelState state);
  void SetProgressLevel(int value);
  void ResetData();
  void CompleteCore(bool isWin);
  engine::Routine DelayedComplete(bool isWin, float delay);
  void HandleRewardedVideo(bool earned);
  // The player's data modules, taken again when the data manager was replaced.
  UserData& GetUserData();
  LevelUserData& GetLevelUserData();
  void TakeData();

  // Per scene.
  float _watchAdsWaitTime = 5.0f;  // the continue offer's countdown; 0 or less waits without one
  bool _autoPause = true;          // pause a level in Play when the application returns to the foreground

  float _progressTimeLapse = 0.0f;
  float _waitTime = 0.0f;
  float _waitTimeRatio = 0.0f;
  bool _isManualTutorial = false;
  engine::Ref<UserDataManager> _userDataManager;
  UserData* _userData = nullptr;            // owned by _userDataManager
  LevelUserData* _levelUserData = nullptr;  // owned by _userDataManager
  std::unique_ptr<UserData> _ownUserData;   // stand-ins when the data manager lacks a module
  std::unique_ptr<LevelUserData> _ownLevelUserData;
  float _playTimeTemp = 0.0f;  // play time not yet credited; never reset
  ELevelState _state = ELevelState::None;
  int _progressLevel = 0;
  float _progressRatio = 0.0f;
  int _progressStar = 0;
  std::int64_t _progressScore = 0;
  ELevelState _backupState = ELevelState::None;
  float _backupTimeScale = 1.0f;
  bool _canContinue = false;
};

}  // namespace framework
