#include "framework/userdata/UserData.h"

#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/Payload.h"

namespace framework {

void UserData::SetFirstTimePlay(bool value) {
  if (value == _firstTimePlay) return;
  _firstTimePlay = value;
  if (_isMain) EncryptedPrefs::SetBool(FIRST_TIME_PLAY_KEY, value);
  OnFirstTimePlayChanged.Raise(value);
}

void UserData::SetLastScore(std::int64_t value) {
  if (value == _lastScore) return;
  _lastScore = value;
  if (_isMain) EncryptedPrefs::SetLong(LAST_SCORE_KEY, value);
  OnLastScoreChanged.Raise(value);
}

void UserData::SetBestScore(std::int64_t value) {
  if (value == _bestScore) return;
  _bestScore = value;
  if (_isMain) EncryptedPrefs::SetLong(BEST_SCORE_KEY, value);
  OnBestScoreChanged.Raise(value);
}

void UserData::SetPlayTime(std::int64_t value) {
  if (value == _playTime) return;
  _playTime = value;
  if (_isMain) EncryptedPrefs::SetLong(PLAY_TIME_KEY, value);
  OnPlayTimeChanged.Raise(value);
}

void UserData::Save() {
  if (!_isMain) return;
  EncryptedPrefs::SetBool(FIRST_TIME_PLAY_KEY, _firstTimePlay);
  EncryptedPrefs::SetLong(LAST_SCORE_KEY, _lastScore);
  EncryptedPrefs::SetLong(BEST_SCORE_KEY, _bestScore);
  EncryptedPrefs::SetLong(PLAY_TIME_KEY, _playTime);
}

void UserData::Load() {
  _firstTimePlay = EncryptedPrefs::GetBool(FIRST_TIME_PLAY_KEY, true);
  _lastScore = EncryptedPrefs::GetLong(LAST_SCORE_KEY, 0);
  _bestScore = EncryptedPrefs::GetLong(BEST_SCORE_KEY, 0);
  _playTime = EncryptedPrefs::GetLong(PLAY_TIME_KEY, 0);
}

void UserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const UserData*>(other);
  if (!o) return;
  SetFirstTimePlay(o->_firstTimePlay);
  SetLastScore(o->_lastScore);
  SetBestScore(o->_bestScore);
  SetPlayTime(o->_playTime);
}

void UserData::WritePayload(nlohmann::ordered_json& e) const {
  e["FirstTimePlay"] = _firstTimePlay;
  e["LastScore"] = _lastScore;
  e["BestScore"] = _bestScore;
  e["PlayTime"] = _playTime;
}

void UserData::ReadPayload(const nlohmann::ordered_json& e) {
  Payload::Read(e, "FirstTimePlay", _firstTimePlay);
  Payload::Read(e, "LastScore", _lastScore);
  Payload::Read(e, "BestScore", _bestScore);
  Payload::Read(e, "PlayTime", _playTime);
}

}  // namespace framework
