/*
 * Provides the float vector arithmetic and geometry for three dimensions: products, interpolation,
 * projection, reflection and angles. The functions take and return values, and only the compound
 * assignments, Normalize and the writable index change a vector in place. Most geometry is built
 * on Dot, Cross and SqrMagnitude, with small thresholds guarding divisions by a length near zero.
 */
#pragma once
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"

namespace engine {

// Left-handed, y up, z forward: the engine's world axes.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector3 Normalized() const {
    float m = Magnitude();
    // The result is either of unit length or exactly zero, so a caller can test for zero instead
    // of meeting NaN from a division by zero.
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
  }
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Right with Up gives Forward (0, 0, 1), and Up with
  // Right gives Back.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // fmin and fmax return the other operand when one is NaN, so a NaN component does not spread.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    // t is not limited here: 0 to 10 with t = 1.5 gives 15, past b.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning target itself makes arrival exact, without rounding or overshoot. The zero test
    // also prevents a division by zero when maxDelta is negative. From 0 towards 10 on one axis, a
    // maxDelta of 3 gives 3.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    // Compares squares so that the root is taken only when the vector is too long: (3, 4, 0) with
    // limit 2 has 25 > 4 and becomes (1.2, 1.6, 0).
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    if (sq < 1e-15f) return Zero();
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (0, 2,
    // 0) scales it by 8 / 4 and gives (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // With a near-zero normal Project returns zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
    // normal must have unit length, as nothing divides by its length here. (1, -1, 0) against (0,
    // 1, 0) has a dot product of -1 and gives (1, 1, 0).
    return direction - normal * (2.0f * Dot(normal, direction));
  }
  // Unsigned angle in degrees between two directions.
  static float Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1 or -1, where acos would return NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::RAD2DEG;
  }
  // Angle from `from` to `to`, positive when the turn is clockwise seen from the tip of `axis`.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // Only the side of axis counts, not its length. Forward to Right about Up has the cross
    // product (0, 1, 0) and gives 90; swapped, it gives -90. A zero dot product keeps the angle
    // positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
  }
  // Spherical interpolation of directions: the angle and the length are interpolated.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  // Compares components exactly; use Approximately for results that carry rounding.
  constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

inline bool Approximately(Vector3 a, Vector3 b, float tolerance = 1e-5f) {
  // The tolerance is an absolute distance between the two points, not one per component or
  // relative to their size.
  return (a - b).SqrMagnitude() <= tolerance * tolerance;
}

}  // namespace engine
