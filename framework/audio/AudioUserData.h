#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/UserDataModule.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The audio settings: music on, sound on.
class AudioUserData final : public UserDataModule<AudioUserData> {
  HN_TYPE(AudioUserData, IUserData)

  static constexpr const char* IS_MUSIC_ON_KEY = "AudioUserData.IS_MUSIC_ON_KEY";
  static constexpr const char* IS_SOUND_ON_KEY = "AudioUserData.IS_SOUND_ON_KEY";

  engine::Event<bool> OnMusicChanged;
  engine::Event<bool> OnSoundChanged;

  // Music on.
  bool IsMusicOn() const { return _isMusicOn.Get(); }
  void SetMusicOn(bool value) { _isMusicOn.Set(value, _isMain, OnMusicChanged); }
  // Sound effects and ambience on.
  bool IsSoundOn() const { return _isSoundOn.Get(); }
  void SetSoundOn(bool value) { _isSoundOn.Set(value, _isMain, OnSoundChanged); }

 private:
  friend class UserDataModule<AudioUserData>;
  // The persisted values, in payload order: field, payload member, change event.
  template <typename Visit>
  static void Values(Visit&& v) {
    v(&AudioUserData::_isMusicOn, "IsMusicOn", &AudioUserData::OnMusicChanged);
    v(&AudioUserData::_isSoundOn, "IsSoundOn", &AudioUserData::OnSoundChanged);
  }

  UserDataValue<bool> _isMusicOn{IS_MUSIC_ON_KEY, true};
  UserDataValue<bool> _isSoundOn{IS_SOUND_ON_KEY, true};
};

}  // namespace framework
