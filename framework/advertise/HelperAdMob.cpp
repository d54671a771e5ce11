/*
 * Works out the id that marks this device as a test device and keeps scene objects above the ad
 * banner. The two halves share no state: the id goes from the platform through MD5 to upper case,
 * while the clamp asks the running AdvertiseManager for its banner height on each call.
 */
#include "framework/advertise/HelperAdMob.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/javabridge/JavaBridge.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/general/Helper.h"

namespace framework {

std::string HelperAdMob::GetAndroidID() {
  // Without Java (the desktop game) there are no secure settings to read.
  if (!engine::JavaBridge::IsAttached()) return engine::SystemInfo::DeviceUniqueIdentifier();
  try {
    engine::JavaObject activity = engine::JavaBridge::CurrentActivity();
    engine::JavaObject resolver = activity.Call<engine::JavaObject>("getContentResolver");
    engine::JavaClass secure("android.provider.Settings$Secure");
    std::string name = secure.GetStatic<std::string>("ANDROID_ID");
    return secure.CallStatic<std::string>("getString", {resolver, name});
  } catch (const engine::JavaError& e) {
    engine::Log::Error("ads: the device's Android id cannot be read: {}", e.what());
    return {};
  }
}

std::string HelperAdMob::GetTestDeviceID() {
  std::string id = Helper::GetMD5Hash(GetAndroidID());
  // The cast comes first because toupper is undefined for a negative char.
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

void HelperAdMob::Clamp(engine::Transform& target, float targetHeight, engine::Camera* camera, float offsetScreen) {
  AdvertiseManager* ads = AdvertiseManager::Instance();
  float h = ads ? ads->GetBannerHeight() : 0.0f;
  // A missing manager and a hidden banner both give 0 here, so the target stays where it is.
  if (h <= 0.0f) return;
  if (!camera) camera = engine::Camera::Main();
  if (!camera) return;
  float y = camera->ScreenToWorldPoint({0.0f, h + offsetScreen, 0.0f}).y;
  engine::Vector3 p = target.GetPosition();
  // Half the height is added because the position is taken as the object's middle: with y = -4 and
  // a height of 2, lowest is -3, so a target at -3.5 moves up to -3 and one at 0 stays.
  float lowest = y + targetHeight * 0.5f;
  if (p.y < lowest) target.SetPosition({p.x, lowest, p.z});
}

}  // namespace framework
