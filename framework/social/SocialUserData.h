#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/UserDataModule.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The player's leaderboard score and rank, as last read.
class SocialUserData final : public UserDataModule<SocialUserData> {
  HN_TYPE(SocialUserData, IUserData)

  static constexpr const char* SCORE_KEY = "SocialUserData.SCORE_KEY";
  static constexpr const char* RANK_KEY = "SocialUserData.RANK_KEY";

  engine::Event<std::int64_t> OnScoreChanged;
  engine::Event<int> OnRankChanged;

  // The player's score as last read from the leaderboard.
  std::int64_t GetScore() const { return _score.Get(); }
  void SetScore(std::int64_t value) { _score.Set(value, _isMain, OnScoreChanged); }
  // The player's rank as last read from the leaderboard; 0 when none was read.
  int GetRank() const { return _rank.Get(); }
  void SetRank(int value) { _rank.Set(value, _isMain, OnRankChanged); }

 private:
  friend class UserDataModule<SocialUserData>;
  // The persisted values, in payload order: field, payload member, change event.
  template <typename Visit>
  static void Values(Visit&& v) {
    v(&SocialUserData::_score, "Score", &SocialUserData::OnScoreChanged);
    v(&SocialUserData::_rank, "Rank", &SocialUserData::OnRankChanged);
  }

  UserDataValue<std::int64_t> _score{SCORE_KEY, 0};
  UserDataValue<int> _rank{RANK_KEY, 0};
};

}  // namespace framework
