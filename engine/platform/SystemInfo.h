#pragma once
#include <string>

namespace engine {

enum class ERuntimePlatform { Android, IPhone, Desktop };

// What the program knows of the machine it runs on. Main thread only.
class SystemInfo {
 public:
  // The platform this build runs on.
  static ERuntimePlatform Platform();
  // A text that names this device and stays the same across runs: on the desktop the machine's id
  // (/etc/machine-id), or "unknown" when there is none. Tests may set their own.
  static const std::string& DeviceUniqueIdentifier();
  // An empty text goes back to the machine's own.
  static void SetDeviceUniqueIdentifier(std::string id);
};

}  // namespace engine
