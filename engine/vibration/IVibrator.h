#pragma once

namespace engine {

// The device's vibrator, as the engine offers it on every platform: whether there is one, and the
// device's default vibration (a short pulse of the platform's own length and strength). One back
// end per file: the phone's vibrator service (AndroidVibrator), a game controller's rumble on the
// desktop (SdlControllerVibrator) and the scriptable double of the tests. Main thread only.
class IVibrator {
 public:
  virtual ~IVibrator() = default;

  // There is something to vibrate now. A back end whose device comes and goes (a controller that is
  // plugged in or out) answers for the moment of the call.
  virtual bool HasVibrator() = 0;
  // Plays the default vibration once. False, with nothing played, when there is no vibrator or the
  // platform refused (which the back end logs).
  virtual bool Vibrate() = 0;
};

}  // namespace engine
