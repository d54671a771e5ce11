/*
 * Reports the platform, fixed at compile time, and a device identifier that a settable text can
 * override.
 */
#include "engine/platform/SystemInfo.h"

#include <fstream>
#include <utility>

namespace engine {

namespace {

std::string ReadMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    // A missing file or an empty first line moves on to the next path.
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  return "unknown";
}

std::string& Override() {
  static std::string id;
  return id;
}

}  // namespace

ERuntimePlatform SystemInfo::Platform() {
#if defined(__ANDROID__)
  return ERuntimePlatform::Android;
#elif defined(__APPLE__) && defined(HN_IOS)
  return ERuntimePlatform::IPhone;
#else
  return ERuntimePlatform::Desktop;
#endif
}

const std::string& SystemInfo::DeviceUniqueIdentifier() {
  // Read once, at the first call, even when an override is set; later changes to the files go
  // unseen.
  static const std::string machine = ReadMachineId();
  const std::string& set = Override();
  return set.empty() ? machine : set;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { Override() = std::move(id); }

}  // namespace engine
