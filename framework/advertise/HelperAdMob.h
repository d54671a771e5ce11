#pragma once
#include <string>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace framework {

// Helpers around the ad network: the id under which it knows this device as a test device, and
// keeping an object clear of the banner.
class HelperAdMob {
 public:
  // The device's secure-settings id, read through the Java bridge from the running activity's
  // content resolver; empty, with the error logged, when Java cannot answer. Where no Java runs
  // (the desktop game) there is no such id and this is the engine's device id.
  static std::string GetAndroidID();
  // The MD5 of GetAndroidID() as 32 upper-case hexadecimal digits: how the network names a test
  // device.
  static std::string GetTestDeviceID();
  // Keeps `target`, an object `targetHeight` world units tall, above the banner: when its y is below
  // the world y of the screen point (0, banner height + `offsetScreen`) plus half its height, it is
  // raised to that, x and z kept. Nothing happens while no banner shows. `camera` none is the main
  // camera.
  static void Clamp(engine::Transform& target, float targetHeight, engine::Camera* camera = nullptr,
                    float offsetScreen = 0.0f);
};

}  // namespace framework
