/*
 * Builds, converts and blends rotations held as quaternions. The builders lead back to AngleAxis
 * or to a normalised result, so what they return has unit length, which the vector product and the
 * Euler conversion count on. A quaternion and its negation mean the same rotation, so the
 * comparing and blending functions look at the sign of the dot product and take the shorter way.
 * Degenerate input such as a zero axis or direction gives the identity instead of a division by
 * zero.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

namespace engine {

// The quaternion carries half the angle: 90 degrees about up gives sin 45 and cos 45, so (0,
// 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  float half = angleDegrees * Mathf::DEG2RAD * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, Vector3::Forward());
}

namespace {
float WrapDegrees(float a) {
  float r = std::fmod(a, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270 here. A tiny negative value plus 360 can
  // round to exactly 360, which the next line brings back to 0.
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // Columns of the rotation matrix are the basis vectors.
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // For a rotation the trace is 4w² - 1. When it is not positive, the branches below solve for the
  // largest of x, y and z first, so the divisor s stays well away from zero. A half turn about y
  // has diagonal -1, 1, -1: the trace is -1, the third branch gives s = 4 and y = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float m02 = 2.0f * (x * z + w * y);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  float m12 = 2.0f * (y * z - w * x);
  float m10 = 2.0f * (x * y + w * z);
  float m11 = 1.0f - 2.0f * (x * x + z * z);
  float m00 = 1.0f - 2.0f * (y * y + z * z);
  float m20 = 2.0f * (x * z - w * y);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey = 0.0f;
  float ez = 0.0f;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down, the y and z turns share one axis and cannot be told apart. The
    // whole turn goes to y, and z stays 0.
    ey = std::atan2(-m20, m00);
  }
  return {WrapDegrees(ex * Mathf::RAD2DEG), WrapDegrees(ey * Mathf::RAD2DEG), WrapDegrees(ez * Mathf::RAD2DEG)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(upwards, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Up and forward are parallel: turn from +z to the forward by the shortest arc.
    return FromToRotation(Vector3::Forward(), f);
  }
  r = r.Normalized();
  // The given up need not be perpendicular to forward, so it is rebuilt from the two unit axes.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized();
  Vector3 b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  // Opposite directions have no cross product to turn about, so any perpendicular axis serves:
  // from right, or from up when a lies along x.
  if (d <= -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // This is the half-angle quaternion scaled by 2cos(half). At 90 degrees c has length 1 and w is
  // 1, which normalises to 0.707 each, the sine and cosine of 45.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n == 0.0f) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  // Rounding dominates acos this close to 1, so angles below roughly 0.16 degrees read as exactly
  // 0. RotateTowards relies on that zero to finish on its target.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return std::acos(std::fmin(d, 1.0f)) * 2.0f * Mathf::RAD2DEG;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // The sine of theta nears zero for close rotations, so a normalised straight blend replaces the
  // division.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3. The cap at 1 prevents overshoot,
  // while a negative limit turns away from the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
  Quaternion q = Normalized();
  // Flipping to a positive w keeps the reported angle within 0 to 180 degrees.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  angleDegrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::RAD2DEG;
  float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  axis = s < 1e-6f ? Vector3::Right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

bool Approximately(Quaternion a, Quaternion b, float toleranceDegrees) {
  return Quaternion::Angle(a, b) <= toleranceDegrees;
}

}  // namespace engine
