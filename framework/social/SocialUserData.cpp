#include "framework/social/SocialUserData.h"

#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/Payload.h"

namespace framework {

void SocialUserData::SetScore(std::int64_t value) {
  if (value == _score) return;
  _score = value;
  if (_isMain) EncryptedPrefs::SetLong(SCORE_KEY, value);
  OnScoreChanged.Raise(value);
}

void SocialUserData::SetRank(int value) {
  if (value == _rank) return;
  _rank = value;
  if (_isMain) EncryptedPrefs::SetInt(RANK_KEY, value);
  OnRankChanged.Raise(value);
}

void SocialUserData::Save() {
  if (!_isMain) return;
  EncryptedPrefs::SetLong(SCORE_KEY, _score);
  EncryptedPrefs::SetInt(RANK_KEY, _rank);
}

void SocialUserData::Load() {
  _score = EncryptedPrefs::GetLong(SCORE_KEY, 0);
  _rank = EncryptedPrefs::GetInt(RANK_KEY, 0);
}

void SocialUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const SocialUserData*>(other);
  if (!o) return;
  SetScore(o->_score);
  SetRank(o->_rank);
}

void SocialUserData::WritePayload(nlohmann::ordered_json& e) const {
  e["Score"] = _score;
  e["Rank"] = _rank;
}

void SocialUserData::ReadPayload(const nlohmann::ordered_json& e) {
  Payload::Read(e, "Score", _score);
  Payload::Read(e, "Rank", _rank);
}

}  // namespace framework
