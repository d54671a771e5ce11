/*
 * Plays vibrations through Android's vibrator service, choosing the call by what the constructor
 * read from the device. From API level 26 on, one-shots and waveforms become effects in
 * PlayEffect; below it they go to LegacyVibrate as timed calls. Both helpers catch a Java error,
 * log it and return false.
 */
#include "engine/vibration/AndroidVibrator.h"

#include "engine/core/Log.h"

namespace engine {

AndroidVibrator::AndroidVibrator() {
  if (!JavaBridge::IsAttached()) return;  // no Java on this platform
  try {
    std::int32_t sdkInt = JavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT");
    // Greater than 25, so level 26 itself counts as modern.
    _useModernAPI = sdkInt > MODERN_API_VERSION - 1;

    _vibrator = JavaBridge::CurrentActivity().Call<JavaObject>("getSystemService", {"vibrator"});
    if (!_vibrator) throw JavaError("no vibrator service");

    // Read before the effect class, so an error further down leaves it true: Vibrate() can still
    // make its timed call while effects fail.
    _hasVibrator = _vibrator.Call<bool>("hasVibrator");
    if (!_useModernAPI) return;

    _vibrationEffectClass.emplace("android.os.VibrationEffect");
    _defaultAmplitude = _vibrationEffectClass->GetStatic<std::int32_t>("DEFAULT_AMPLITUDE");
    _hasAmplitudeControl = _vibrator.Call<bool>("hasAmplitudeControl");
  } catch (const JavaError& e) {
    Log::Error("{}", e.what());
  }
}

bool AndroidVibrator::Vibrate() {
  if (!_hasVibrator) return false;
  return LegacyVibrate({DEFAULT_DURATION_MS});
}

bool AndroidVibrator::PlayOneShot(std::int64_t durationMs, std::int32_t amplitude) {
  if (!_hasVibrator) return false;
  // The engine's -1 gives way to the value read from the platform. Below level 26 that value was
  // not read, but there the amplitude is not passed on.
  if (amplitude == DEFAULT_AMPLITUDE) amplitude = _defaultAmplitude;
  if (!_useModernAPI) return LegacyVibrate({durationMs});
  return PlayEffect("createOneShot", {durationMs, amplitude});
}

bool AndroidVibrator::PlayWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                                   std::int32_t repeat) {
  if (!_hasVibrator) return false;
  std::vector<std::int64_t> pattern(timings.begin(), timings.end());
  if (!_useModernAPI) return LegacyVibrate({std::move(pattern), repeat});
  // The overload without amplitudes: {0, 200, 100, 300} with repeat -1 vibrates for 200 ms, pauses
  // for 100 and vibrates for 300, once.
  if (amplitudes.empty()) return PlayEffect("createWaveform", {std::move(pattern), repeat});
  return PlayEffect("createWaveform",
                    {std::move(pattern), std::vector<std::int32_t>(amplitudes.begin(), amplitudes.end()), repeat});
}

bool AndroidVibrator::PlayEffect(const char* function, const JavaArgs& args) {
  if (!_vibrator) return false;
  try {
    // Also empty when the constructor failed before it had the class; throwing puts that case on
    // the same path of log and false.
    if (!_vibrationEffectClass) throw JavaError("no vibration effects below API level 26");
    JavaObject effect = _vibrationEffectClass->CallStatic<JavaObject>(function, args);
    _vibrator.Call("vibrate", {effect});
  } catch (const JavaError& e) {
    Log::Error("{}", e.what());
    return false;
  }
  return true;
}

bool AndroidVibrator::LegacyVibrate(const JavaArgs& args) {
  if (!_vibrator) return false;
  try {
    _vibrator.Call("vibrate", args);
  } catch (const JavaError& e) {
    Log::Error("{}", e.what());
    return false;
  }
  return true;
}

void AndroidVibrator::Cancel() {
  if (!_hasVibrator || !_vibrator) return;
  try {
    _vibrator.Call("cancel");
  } catch (const JavaError& e) {
    Log::Error("{}", e.what());
  }
}

}  // namespace engine
