#include "engine/vibration/AndroidVibrator.h"

#include "engine/core/Log.h"

namespace engine {

bool AndroidVibrator::Ready() {
  if (_hasVibrator) return true;
  if (!JavaBridge::IsAttached()) return false;
  try {
    JavaObject vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
    if (!vibrator) throw JavaError("the activity has no vibrator service");
    _hasVibrator = vibrator.Call<bool>("hasVibrator");
    _vibrator = std::move(vibrator);
  } catch (const JavaError& e) {
    Log::Error("vibration: {}", e.what());
    return false;
  }
  return true;
}

bool AndroidVibrator::HasVibrator() { return Ready() && *_hasVibrator; }

bool AndroidVibrator::Vibrate() {
  if (!HasVibrator()) return false;
  try {
    _vibrator.Call("vibrate", {DEFAULT_DURATION_MS});
  } catch (const JavaError& e) {
    Log::Error("vibration: {}", e.what());
    return false;
  }
  return true;
}

}  // namespace engine
