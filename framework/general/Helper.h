#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Vector3.h"

namespace engine {
class Material;
}  // namespace engine

namespace framework {

// Angle, point, size, hash and type helpers. Angles are in degrees.
class Helper {
 public:
  // The angle brought into [-180, 180] (-180 and 180 both stay as they are), or into [0, 360) with
  // `forcePositive` (-180 then gives 180). 190 -> -170, 540 -> 180, -540 -> -180, -10 -> -10 (350).
  static float NormalizeAngle(float angle, bool forcePositive = false);
  // The float form applied to x, y and z.
  static engine::Vector3 NormalizeAngle(engine::Vector3 angle, bool forcePositive = false);

  // The largest factor that fits width x height into boundWidth x boundHeight. A bound of 0 or less
  // leaves its axis free; with both free the result is the largest finite float.
  static float ScaleToFitSize(float width, float height, float boundWidth, float boundHeight);

  // `point` rotated about `pivot`; the angles are Euler angles (z, then x, then y).
  static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles);
  static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                                engine::Quaternion rotation);

  // Switches a material of the standard lit shader between its rendering modes: 0 opaque, 1 cutout,
  // 2 fade, 3 transparent (the tag "RenderType", "_Mode", the blend factors, depth writes, the three
  // keywords and the render queue). Any other mode changes nothing.
  static void ChangeStandardShaderMode(engine::Material& material, int blendMode);

  // The MD5 digest of the UTF-8 bytes of `input` as 32 lower-case hexadecimal digits.
  static std::string GetMD5Hash(std::string_view input);

  // Every registered type assignable to `type`: the type itself and every type that derives from
  // it, directly or not, abstract ones included, in registration order.
  static std::vector<const engine::TypeInfo*> GetAssignableOfType(const engine::TypeInfo& type);
  template <typename T>
  static std::vector<const engine::TypeInfo*> GetAssignableOfType() {
    return GetAssignableOfType(T::StaticType());
  }
};

}  // namespace framework
