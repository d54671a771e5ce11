/*
 * Turns a requested pattern type into calls on the vibrator, gated by the player's stored setting.
 * InitCore has to run first, since it finds the settings module and starts the device; until then
 * IsOn is false and Do plays nothing.
 */
#include "framework/vibrate/VibrateManager.h"

#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateAndroid.h"
#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void VibrateManager::InitCore() {
  UserDataManager* data = UserDataManager::Instance();
  _userDataManager = data;
  _vibrateUserData = data ? data->GetData<VibrateUserData>() : nullptr;
  VibrateAndroid::Init();
}

// The manager is tested before the module it owns, so the raw pointer is not followed once that
// reference is empty.
bool VibrateManager::IsOn() const { return _userDataManager && _vibrateUserData && _vibrateUserData->IsOn(); }

void VibrateManager::SetOn(bool value) {
  if (_userDataManager && _vibrateUserData) _vibrateUserData->SetOn(value);
}

void VibrateManager::Do(EVibrationType type, bool fallback) {
  if (!IsOn()) return;
  if (VibrateAndroid::HasVibrator()) {
    switch (type) {
      case EVibrationType::Peek:
        VibrateAndroid::CreateOneShot(WEAK_DURATION, WEAK_AMPLITUDE);
        break;
      case EVibrationType::Pop:
        VibrateAndroid::CreateOneShot(STRONG_DURATION, STRONG_AMPLITUDE);
        break;
      case EVibrationType::Cancelled:
        // Three weak pulses: 0 ms off, then 20 on, 20 off, 20 on, 20 off, 20 on, 100 ms in all.
        VibrateAndroid::CreateWaveform(CancelledPattern, CancelledPatternAmplitude, -1);
        break;
      case EVibrationType::TryAgain:
        VibrateAndroid::CreateWaveform(TryAgainPattern, TryAgainPatternAmplitude, -1);
        break;
      case EVibrationType::Failed:
        VibrateAndroid::CreateWaveform(FailedPattern, FailedPatternAmplitude, -1);
        break;
    }
  } else if (fallback) {
    VibrateAndroid::DefaultVibrate();
  }
}

}  // namespace framework
