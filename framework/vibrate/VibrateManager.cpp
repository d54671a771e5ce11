#include "framework/vibrate/VibrateManager.h"

#include "engine/vibration/Vibration.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateUserData.h"

namespace framework {

void VibrateManager::InitCore() {
  UserDataManager* data = UserDataManager::Instance();
  _userDataManager = data;
  _vibrateUserData = data ? data->GetData<VibrateUserData>() : nullptr;
  // The platform's vibrator is made now; the phone's reads what the device can do as it is made.
  engine::Vibration::Device();
}

bool VibrateManager::IsOn() const { return _userDataManager && _vibrateUserData && _vibrateUserData->IsOn(); }

void VibrateManager::SetOn(bool value) {
  if (_userDataManager && _vibrateUserData) _vibrateUserData->SetOn(value);
}

void VibrateManager::Do(EVibrationType type, bool fallback) {
  if (!IsOn()) return;
  engine::IVibrator& device = engine::Vibration::Device();
  if (device.HasVibrator()) {
    switch (type) {
      case EVibrationType::Peek:
        device.PlayOneShot(WEAK_DURATION, WEAK_AMPLITUDE);
        break;
      case EVibrationType::Pop:
        device.PlayOneShot(STRONG_DURATION, STRONG_AMPLITUDE);
        break;
      case EVibrationType::Cancelled:
        device.PlayWaveform(CancelledPattern, CancelledPatternAmplitude, engine::IVibrator::ONCE);
        break;
      case EVibrationType::TryAgain:
        device.PlayWaveform(TryAgainPattern, TryAgainPatternAmplitude, engine::IVibrator::ONCE);
        break;
      case EVibrationType::Failed:
        device.PlayWaveform(FailedPattern, FailedPatternAmplitude, engine::IVibrator::ONCE);
        break;
    }
  } else if (fallback) {
    device.Vibrate();
  }
}

}  // namespace framework
