/*
 * Saves, loads and copies the two audio switches, each held in its own value object.
 */
#include "framework/audio/AudioUserData.h"

namespace framework {

void AudioUserData::Save() {
  _isMusicOn.Save(_isMain);
  _isSoundOn.Save(_isMain);
}

void AudioUserData::Load() {
  _isMusicOn.Load();
  _isSoundOn.Load();
}

// Ignores null or another module type. Copying through the setters passes the change events along,
// which a plain field copy would skip.
void AudioUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const AudioUserData*>(other);
  if (!o) return;
  SetMusicOn(o->_isMusicOn.Get());
  SetSoundOn(o->_isSoundOn.Get());
}

void AudioUserData::WritePayload(nlohmann::ordered_json& e) const {
  _isMusicOn.WritePayload(e, "IsMusicOn");
  _isSoundOn.WritePayload(e, "IsSoundOn");
}

// The member names must match those in WritePayload.
void AudioUserData::ReadPayload(const nlohmann::ordered_json& e) {
  _isMusicOn.ReadPayload(e, "IsMusicOn");
  _isSoundOn.ReadPayload(e, "IsSoundOn");
}

}  // namespace framework
