#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/PathFwd.h"

namespace engine {

// The application's settings and notifications, per world.
class Application {
 public:
  // The version string of this build.
  static const std::string& Version();
  // The product's name, from the project's settings.
  static const std::string& ProductName();

  // The screen never dims or sleeps while true.
  static bool NeverSleep();
  static void SetNeverSleep(bool never);
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  static bool IsMobilePlatform();

  // The application's read-only data folder: the asset root. Its writable user data folder is the
  // platform's (Platform::UserDataFolder).
  static std::filesystem::path DataPath();

  // Going to the background (true) and back (false): every live component's OnApplicationPause,
  // then OnPause.
  static void SetPaused(bool paused);
  static bool IsPaused();
  // Every live component's OnApplicationQuit, then OnQuit; the loop ends after this frame.
  static void Quit();
  static bool IsQuitting();

  static inline StaticEvent<bool> OnPause;
  static inline StaticEvent<> OnQuit;
  // Raised when NeverSleep changes, for the window back end.
  static inline StaticEvent<bool> OnNeverSleepChanged;
};

}  // namespace engine
