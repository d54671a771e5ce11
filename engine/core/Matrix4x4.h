#pragma once
#include <array>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector4.h"

namespace engine {

// Column-major 4x4 matrix acting on column vectors: p' = M * p.
struct Matrix4x4 {
  std::array<float, 16> m{};  // m[row + column * 4]

  constexpr float& operator()(int row, int column) { return m[static_cast<std::size_t>(row + column * 4)]; }
  constexpr float operator()(int row, int column) const { return m[static_cast<std::size_t>(row + column * 4)]; }

  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1.0f;
    return r;
  }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // Projection with y up and a left-handed view looking down +z; clip depth in [-1, 1].
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-view matrix of an eye at `eye` looking towards `target`.
  static Matrix4x4 LookAtView(Vector3 eye, Vector3 target, Vector3 up);

  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  float Determinant() const;

  Vector3 MultiplyPoint(Vector3 p) const;     // full projective transform
  Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine transform
  Vector3 MultiplyVector(Vector3 v) const;    // rotation and scale only
  Vector4 operator*(Vector4 v) const;
  Matrix4x4 operator*(const Matrix4x4& o) const;

  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  Vector4 GetColumn(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)}; }
  Vector4 GetRow(int r) const { return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)}; }
  bool operator==(const Matrix4x4&) const = default;
};

}  // namespace engine
