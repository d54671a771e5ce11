#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Ref.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/vibrate/EVibrationType.h"

namespace framework {

class UserDataManager;
class VibrateUserData;

// Plays short haptic patterns, honouring the player's vibration setting (VibrateUserData), on the
// platform's vibrator (engine::Vibration): the phone's vibrator service, a game controller's rumble
// on the desktop. Where the device has no vibrator, a caller may ask for the device's default
// vibration instead.
//
// A pattern is a list of segment lengths in milliseconds that alternate off and on, starting with a
// zero-length off segment; its amplitude list gives each segment's strength (0 to 255).
class VibrateManager : public MonoSingleton<VibrateManager> {
  HN_TYPE(VibrateManager, MonoSingleton<VibrateManager>)

  static constexpr std::int64_t WEAK_DURATION = 20;
  static constexpr std::int64_t STRONG_DURATION = 80;
  static constexpr std::int32_t WEAK_AMPLITUDE = 40;
  static constexpr std::int32_t STRONG_AMPLITUDE = 255;

  static constexpr std::array<std::int64_t, 6> CancelledPattern{0, 20, 20, 20, 20, 20};
  static constexpr std::array<std::int32_t, 6> CancelledPatternAmplitude{0, 40, 0, 40, 0, 40};
  static constexpr std::array<std::int64_t, 4> TryAgainPattern{0, 20, 20, 80};
  static constexpr std::array<std::int32_t, 4> TryAgainPatternAmplitude{0, 40, 0, 255};
  static constexpr std::array<std::int64_t, 6> FailedPattern{0, 80, 80, 80, 80, 80};
  static constexpr std::array<std::int32_t, 6> FailedPatternAmplitude{0, 255, 0, 255, 0, 255};

  // Plays the pattern of `type` when the setting is on. Without a vibrator, `fallback` plays the
  // device's default vibration once instead. Nothing cancels a running vibration first: a new
  // effect replaces it on the device.
  void Do(EVibrationType type, bool fallback);

  // The player's setting; writing goes through the data module, which persists and announces it.
  bool IsOn() const;
  void SetOn(bool value);

 protected:
  void InitCore() override;

 private:
  engine::Ref<UserDataManager> _userDataManager;
  VibrateUserData* _vibrateUserData = nullptr;  // owned by _userDataManager
};

}  // namespace framework
