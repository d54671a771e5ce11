#pragma once
#include <filesystem>
#include <string>

#include "engine/core/Event.h"

namespace engine {

// Application-wide settings and notifications.
class Application {
 public:
  // The version string of this build.
  static const std::string& Version();
  static std::string ProductName() { return "High Noon"; }

  // The screen never dims or sleeps while true.
  static bool NeverSleep() { return _neverSleep; }
  static void SetNeverSleep(bool never);
  static bool MultiTouchEnabled() { return _multiTouch; }
  static void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
  static bool IsMobilePlatform();

  // The application's read-only data folder (the assets) and its writable user data folder.
  static std::filesystem::path DataPath();
  static std::filesystem::path PersistentDataPath();

  // Going to the background (true) and back (false): every live component's OnApplicationPause,
  // then OnPause.
  static void SetPaused(bool paused);
  static bool IsPaused() { return _paused; }
  // Every live component's OnApplicationQuit, then OnQuit; the loop ends after this frame.
  static void Quit();
  static bool IsQuitting() { return _quitting; }

  static Event<bool> OnPause;
  static Event<> OnQuit;
  // Raised when NeverSleep changes, for the window back end.
  static Event<bool> OnNeverSleepChanged;

  static void Reset();

 private:
  static bool _neverSleep;
  static bool _multiTouch;
  static bool _paused;
  static bool _quitting;
};

}  // namespace engine
