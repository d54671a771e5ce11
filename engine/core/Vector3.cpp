/*
 * Interpolates between two vectors by turning the unit form of a through part of the rotation to
 * b, then scaling to the interpolated length.
 */
#include "engine/core/Vector3.h"

#include "engine/core/Quaternion.h"

namespace engine {

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float la = a.Magnitude();
  float lb = b.Magnitude();
  // A near-zero vector has no direction to turn, and dividing by its length would fail.
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Quaternion full = Quaternion::FromToRotation(a, b);
  Quaternion part = Quaternion::SlerpUnclamped(Quaternion::Identity(), full, t);
  return (part * (a / la)) * Mathf::LerpUnclamped(la, lb, t);
}

}  // namespace engine
