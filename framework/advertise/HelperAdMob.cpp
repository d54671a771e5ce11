#include "framework/advertise/HelperAdMob.h"

#include <cctype>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/services/SystemInfo.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/general/Helper.h"

namespace framework {

std::string HelperAdMob::GetAndroidID() { return engine::SystemInfo::DeviceUniqueIdentifier(); }

std::string HelperAdMob::GetTestDeviceID() {
  std::string id = Helper::GetMD5Hash(GetAndroidID());
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

void HelperAdMob::Clamp(engine::Transform& target, float targetHeight, engine::Camera* camera, float offsetScreen) {
  AdvertiseManager* ads = AdvertiseManager::Instance();
  float h = ads ? ads->GetBannerHeight() : 0.0f;
  if (h <= 0.0f) return;
  if (!camera) camera = engine::Camera::Main();
  if (!camera) return;
  float y = camera->ScreenToWorldPoint({0.0f, h + offsetScreen, 0.0f}).y;
  engine::Vector3 p = target.GetPosition();
  float lowest = y + targetHeight * 0.5f;
  if (p.y < lowest) target.SetPosition({p.x, lowest, p.z});
}

}  // namespace framework
