/*
 * Implements the stateless helpers for angles, fitting, rotation and hashing, and hands shader
 * modes and type queries on to the engine. The vector form of NormalizeAngle and the Euler form of
 * RotatePointAroundPivot only convert their arguments and call the basic form, so a change of rule
 * belongs in the basic form. No state is kept between calls.
 */
#include "framework/general/Helper.h"

#include <openssl/evp.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/StandardShaderMode.h"

namespace framework {

float Helper::NormalizeAngle(float angle, bool forcePositive) {
  // fmod truncates: the remainder keeps the sign of the angle and lies strictly within (-360, 360).
  float a = std::fmod(angle, 360.0f);
  // One turn is enough here because the remainder is already within a turn of zero: -190 becomes
  // 170. Both comparisons are strict, which leaves -180 and 180 untouched.
  if (a < -180.0f) {
    a += 360.0f;
  } else if (a > 180.0f) {
    a -= 360.0f;
  }
  if (forcePositive && a < 0.0f) a += 360.0f;
  return a;
}

engine::Vector3 Helper::NormalizeAngle(engine::Vector3 angle, bool forcePositive) {
  return {NormalizeAngle(angle.x, forcePositive), NormalizeAngle(angle.y, forcePositive),
          NormalizeAngle(angle.z, forcePositive)};
}

float Helper::ScaleToFitSize(float width, float height, float boundWidth, float boundHeight) {
  // A free axis gets the largest float so that the other axis wins the minimum below. With both
  // bounded, 200 x 100 into 100 x 100 gives factors 0.5 and 1, and 0.5 is returned.
  float sx = boundWidth > 0.0f ? boundWidth / width : engine::Mathf::MAX_FLOAT;
  float sy = boundHeight > 0.0f ? boundHeight / height : engine::Mathf::MAX_FLOAT;
  return sx < sy ? sx : sy;
}

engine::Vector3 Helper::RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles) {
  return RotatePointAroundPivot(point, pivot, engine::Quaternion::Euler(angles));
}

engine::Vector3 Helper::RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                               engine::Quaternion rotation) {
  // The rotation turns about the origin, so the pivot is subtracted first and added back
  // afterwards.
  return rotation * (point - pivot) + pivot;
}

void Helper::ChangeStandardShaderMode(engine::Material& material, int blendMode) {
  engine::StandardShaderMode::Apply(material, blendMode);
}

std::string Helper::GetMD5Hash(std::string_view input) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The short-circuit keeps the order allocate, init, update, final, and stops at the first
  // failure. The smart pointer frees the context on either way out.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), input.data(), input.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    engine::Log::Error("GetMD5Hash: the MD5 digest could not be computed");
    return {};
  }
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte goes first, so 0x3A is written as "3a".
    hex += DIGITS[digest[i] >> 4];
    hex += DIGITS[digest[i] & 15];
  }
  return hex;
}

std::vector<const engine::TypeInfo*> Helper::GetAssignableOfType(const engine::TypeInfo& type) {
  return engine::TypeRegistry::AssignableTo(type);
}

}  // namespace framework
