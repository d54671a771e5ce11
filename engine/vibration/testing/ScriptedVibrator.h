#pragma once
#include "engine/vibration/IVibrator.h"

namespace engine {

// A vibrator for tests: the script says whether there is one and whether it refuses; the double
// counts the default vibrations it played and the questions it was asked.
class ScriptedVibrator final : public IVibrator {
 public:
  void SetHasVibrator(bool has) { _hasVibrator = has; }
  void SetRefuses(bool refuses) { _refuses = refuses; }

  int Vibrations() const { return _vibrations; }
  int Questions() const { return _questions; }

  bool HasVibrator() override {
    ++_questions;
    return _hasVibrator;
  }
  bool Vibrate() override {
    if (!_hasVibrator || _refuses) return false;
    ++_vibrations;
    return true;
  }

 private:
  bool _hasVibrator = true;
  bool _refuses = false;
  int _vibrations = 0;
  int _questions = 0;
};

}  // namespace engine
