#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/UserDataModule.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The general module: first play, last and best score, play time in whole seconds.
class UserData final : public UserDataModule<UserData> {
  HN_TYPE(UserData, IUserData)

  static constexpr const char* FIRST_TIME_PLAY_KEY = "UserData.FIRST_TIME_PLAY_KEY";
  static constexpr const char* LAST_SCORE_KEY = "UserData.LAST_SCORE_KEY";
  static constexpr const char* BEST_SCORE_KEY = "UserData.BEST_SCORE_KEY";
  static constexpr const char* PLAY_TIME_KEY = "UserData.PLAY_TIME_KEY";

  // Raised after the new value is in memory and, on a live module, written, so a handler that
  // calls the getter sees the new value.
  engine::Event<bool> OnFirstTimePlayChanged;
  engine::Event<std::int64_t> OnLastScoreChanged;
  engine::Event<std::int64_t> OnBestScoreChanged;
  engine::Event<std::int64_t> OnPlayTimeChanged;

  bool GetFirstTimePlay() const { return _firstTimePlay.Get(); }
  void SetFirstTimePlay(bool value) { _firstTimePlay.Set(value, _isMain, OnFirstTimePlayChanged); }
  std::int64_t GetLastScore() const { return _lastScore.Get(); }
  void SetLastScore(std::int64_t value) { _lastScore.Set(value, _isMain, OnLastScoreChanged); }
  std::int64_t GetBestScore() const { return _bestScore.Get(); }
  // Takes lower values too; keeping the maximum is up to the caller.
  void SetBestScore(std::int64_t value) { _bestScore.Set(value, _isMain, OnBestScoreChanged); }
  std::int64_t GetPlayTime() const { return _playTime.Get(); }
  void SetPlayTime(std::int64_t value) { _playTime.Set(value, _isMain, OnPlayTimeChanged); }

 private:
  // Values is private, and the base class calls it from its own methods.
  friend class UserDataModule<UserData>;
  // The persisted values, in payload order: field, payload member, change event.
  template <typename Visit>
  static void Values(Visit&& v) {
    v(&UserData::_firstTimePlay, "FirstTimePlay", &UserData::OnFirstTimePlayChanged);
    v(&UserData::_lastScore, "LastScore", &UserData::OnLastScoreChanged);
    v(&UserData::_bestScore, "BestScore", &UserData::OnBestScoreChanged);
    v(&UserData::_playTime, "PlayTime", &UserData::OnPlayTimeChanged);
  }

  UserDataValue<bool> _firstTimePlay{FIRST_TIME_PLAY_KEY, true};
  // Scores start at 0 and only grow within an attempt; play time counts whole seconds up from 0.
  UserDataValue<std::int64_t> _lastScore{LAST_SCORE_KEY, 0, 0};
  UserDataValue<std::int64_t> _bestScore{BEST_SCORE_KEY, 0, 0};
  UserDataValue<std::int64_t> _playTime{PLAY_TIME_KEY, 0, 0};
};

}  // namespace framework
