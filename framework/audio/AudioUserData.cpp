#include "framework/audio/AudioUserData.h"

#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/Payload.h"

namespace framework {

void AudioUserData::SetMusicOn(bool value) {
  if (value == _isMusicOn) return;
  _isMusicOn = value;
  if (_isMain) EncryptedPrefs::SetBool(IS_MUSIC_ON_KEY, value);
  OnMusicChanged.Raise(value);
}

void AudioUserData::SetSoundOn(bool value) {
  if (value == _isSoundOn) return;
  _isSoundOn = value;
  if (_isMain) EncryptedPrefs::SetBool(IS_SOUND_ON_KEY, value);
  OnSoundChanged.Raise(value);
}

void AudioUserData::Save() {
  if (!_isMain) return;
  EncryptedPrefs::SetBool(IS_MUSIC_ON_KEY, _isMusicOn);
  EncryptedPrefs::SetBool(IS_SOUND_ON_KEY, _isSoundOn);
}

void AudioUserData::Load() {
  _isMusicOn = EncryptedPrefs::GetBool(IS_MUSIC_ON_KEY, true);
  _isSoundOn = EncryptedPrefs::GetBool(IS_SOUND_ON_KEY, true);
}

void AudioUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const AudioUserData*>(other);
  if (!o) return;
  SetMusicOn(o->_isMusicOn);
  SetSoundOn(o->_isSoundOn);
}

void AudioUserData::WritePayload(nlohmann::ordered_json& e) const {
  e["IsMusicOn"] = _isMusicOn;
  e["IsSoundOn"] = _isSoundOn;
}

void AudioUserData::ReadPayload(const nlohmann::ordered_json& e) {
  Payload::Read(e, "IsMusicOn", _isMusicOn);
  Payload::Read(e, "IsSoundOn", _isSoundOn);
}

}  // namespace framework
