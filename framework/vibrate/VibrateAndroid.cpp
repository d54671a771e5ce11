#include "framework/vibrate/VibrateAndroid.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"

namespace framework {

using engine::JavaArgs;
using engine::JavaClass;
using engine::JavaError;
using engine::JavaObject;

void VibrateAndroid::Init() {
  _vibrator = JavaObject();
  _vibrationEffectClass.reset();
  _defaultAmplitude = 0;
  _useModernAPI = false;
  _hasAmplitudeControl = false;
  _hasVibrator = false;
  if (!engine::JavaBridge::IsAttached()) return;  // no Java on this platform
  try {
    std::int32_t sdkInt = JavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT");
    _useModernAPI = sdkInt > MODERN_API_VERSION - 1;

    JavaObject activity =
        JavaClass(engine::ProjectSettings::JavaPlayerClass()).GetStatic<JavaObject>(engine::JavaBridge::ACTIVITY_FIELD);
    if (!activity) throw JavaError("no running activity");
    _vibrator = activity.Call<JavaObject>("getSystemService", {"vibrator"});
    if (!_vibrator) throw JavaError("no vibrator service");

    _hasVibrator = _vibrator.Call<bool>("hasVibrator");
    if (!_useModernAPI) return;

    _vibrationEffectClass.emplace("android.os.VibrationEffect");
    _defaultAmplitude = _vibrationEffectClass->GetStatic<std::int32_t>("DEFAULT_AMPLITUDE");
    _hasAmplitudeControl = _vibrator.Call<bool>("hasAmplitudeControl");
  } catch (const JavaError& e) {
    engine::Log::Error("{}", e.what());
  }
}

void VibrateAndroid::CreateOneShot(std::int64_t duration, std::int32_t amplitude) {
  if (!_hasVibrator) return;
  if (amplitude == -1) amplitude = _defaultAmplitude;
  if (!_useModernAPI)
    LegacyVibrate(duration);
  else
    CreateVibrationEffect("createOneShot", {duration, amplitude});
}

void VibrateAndroid::CreateWaveform(const std::vector<std::int64_t>& timings, std::int32_t repeat) {
  if (!_hasVibrator) return;
  if (!_useModernAPI)
    LegacyVibrate(timings, repeat);
  else
    CreateVibrationEffect("createWaveform", {timings, repeat});
}

void VibrateAndroid::CreateWaveform(const std::vector<std::int64_t>& timings,
                                    const std::vector<std::int32_t>& amplitudes, std::int32_t repeat) {
  if (!_hasVibrator) return;
  if (!_useModernAPI)
    LegacyVibrate(timings, repeat);
  else
    CreateVibrationEffect("createWaveform", {timings, amplitudes, repeat});
}

void VibrateAndroid::CreateVibrationEffect(const char* function, const JavaArgs& args) {
  if (!_vibrator) return;
  try {
    if (!_vibrationEffectClass) throw JavaError("no vibration effects below API level 26");
    JavaObject effect = _vibrationEffectClass->CallStatic<JavaObject>(function, args);
    _vibrator.Call("vibrate", {effect});
  } catch (const JavaError& e) {
    engine::Log::Error("{}", e.what());
  }
}

void VibrateAndroid::LegacyVibrate(std::int64_t duration) {
  if (!_vibrator) return;
  try {
    _vibrator.Call("vibrate", {duration});
  } catch (const JavaError& e) {
    engine::Log::Error("{}", e.what());
  }
}

void VibrateAndroid::LegacyVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
  if (!_vibrator) return;
  try {
    _vibrator.Call("vibrate", {pattern, repeat});
  } catch (const JavaError& e) {
    engine::Log::Error("{}", e.what());
  }
}

void VibrateAndroid::Cancel() {
  if (!_hasVibrator || !_vibrator) return;
  try {
    _vibrator.Call("cancel");
  } catch (const JavaError& e) {
    engine::Log::Error("{}", e.what());
  }
}

}  // namespace framework
