#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/vibration/IVibrator.h"

namespace engine {

// A vibrator for tests: the script says whether there is one, whether it controls amplitudes and
// whether it refuses. The double writes down every vibration asked of it, played or not, as
// "Vibrate()", "OneShot(20, 40)", "Waveform([0, 20], [0, 40], -1)" (no amplitude list when none was
// given), "Cancel()"; it counts the default vibrations it played, the questions it was asked and its
// frames.
class ScriptedVibrator final : public IVibrator {
 public:
  void SetHasVibrator(bool has) { _hasVibrator = has; }
  void SetHasAmplitudeControl(bool has) { _hasAmplitudeControl = has; }
  void SetRefuses(bool refuses) { _refuses = refuses; }

  const std::vector<std::string>& Calls() const { return _calls; }
  std::vector<std::string> TakeCalls() { return std::exchange(_calls, {}); }
  int Vibrations() const { return _vibrations; }
  int Questions() const { return _questions; }
  int Updates() const { return _updates; }

  bool HasVibrator() override {
    ++_questions;
    return _hasVibrator;
  }
  bool HasAmplitudeControl() override { return _hasVibrator && _hasAmplitudeControl; }
  bool Vibrate() override {
    if (!Plays("Vibrate()")) return false;
    ++_vibrations;
    return true;
  }
  bool PlayOneShot(std::int64_t durationMs, std::int32_t amplitude = DEFAULT_AMPLITUDE) override {
    return Plays("OneShot(" + std::to_string(durationMs) + ", " + std::to_string(amplitude) + ")");
  }
  bool PlayWaveform(std::span<const std::int64_t> timings, std::span<const std::int32_t> amplitudes,
                    std::int32_t repeat) override {
    std::string call = "Waveform(" + List(timings) + ", ";
    if (!amplitudes.empty()) call += List(amplitudes) + ", ";
    return Plays(call + std::to_string(repeat) + ")");
  }
  void Cancel() override { _calls.emplace_back("Cancel()"); }
  void Update() override { ++_updates; }

 private:
  bool Plays(std::string call) {
    _calls.push_back(std::move(call));
    return _hasVibrator && !_refuses;
  }
  template <typename T>
  static std::string List(std::span<const T> values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
  }

  bool _hasVibrator = true;
  bool _hasAmplitudeControl = true;
  bool _refuses = false;
  std::vector<std::string> _calls;
  int _vibrations = 0;
  int _questions = 0;
  int _updates = 0;
};

}  // namespace engine
