#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace framework {

// The project's ad settings: the ad-unit ids per phone platform and the developers' test devices.
// A settings file, assets/settings/<name>.json, referred to by the ad manager's `_data` field:
//
//   { "BannerIDAndroid": "...", "InterstitialIDAndroid": "...", "VideoIDAndroid": "...",
//     "DevicesID": ["<engine device id>"], "TestDevicesID": ["<hashed id>"] }
//
// Every member is optional; the ids default to empty and the lists to none.
struct AdvertiseData {
  std::string BannerID;        // iOS
  std::string InterstitialID;  // iOS
  std::string VideoID;         // iOS
  std::string NativeID;        // iOS, not used
  std::string BannerIDAndroid;
  std::string InterstitialIDAndroid;
  std::string VideoIDAndroid;
  std::string NativeIDAndroid;  // not used
  // Engine device ids of the developers' own devices: on such a device the ad manager registers the
  // device's hashed ad-network id as a test device.
  std::vector<std::string> DevicesID;
  // Hashed test-device ids, registered as they are.
  std::vector<std::string> TestDevicesID;

  void Fields(engine::FieldVisitor& v);

  // Reads the file; a member of the wrong type is an error naming it (the rest is still read).
  // None, with the errors logged, when the file cannot be read or is not a JSON object.
  static std::shared_ptr<AdvertiseData> LoadFile(const std::filesystem::path& file);
  // Lets scene fields refer to these files (kind "advertise data", folder "settings").
  static void RegisterLoader();
};

}  // namespace framework
