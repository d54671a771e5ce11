#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/IUserData.h"

namespace framework {

// The audio settings: music on, sound on.
class AudioUserData final : public IUserData {
  HN_TYPE(AudioUserData, IUserData)

  static constexpr const char* IS_MUSIC_ON_KEY = "AudioUserData.IS_MUSIC_ON_KEY";
  static constexpr const char* IS_SOUND_ON_KEY = "AudioUserData.IS_SOUND_ON_KEY";

  engine::Event<bool> OnMusicChanged;
  engine::Event<bool> OnSoundChanged;

  // Music on.
  bool IsMusicOn() const { return _isMusicOn; }
  void SetMusicOn(bool value);
  // Sound effects and ambience on.
  bool IsSoundOn() const { return _isSoundOn; }
  void SetSoundOn(bool value);

  void SetMain(bool isMain) override { _isMain = isMain; }
  void Save() override;
  void Load() override;
  void CopyFrom(const IUserData* other) override;
  void WritePayload(nlohmann::ordered_json& element) const override;
  void ReadPayload(const nlohmann::ordered_json& element) override;

 private:
  bool _isMusicOn = true;
  bool _isSoundOn = true;
  bool _isMain = false;
};

}  // namespace framework
