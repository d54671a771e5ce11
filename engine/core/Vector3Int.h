/*
 * Holds three ints with component-wise arithmetic, conversions to and from the float Vector3, and
 * a hash for use as an unordered container key. The hash reads the same three components that
 * equality compares.
 */
#pragma once
#include <cmath>
#include <cstddef>
#include <functional>

#include "engine/core/Vector3.h"

namespace engine {

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3Int Zero() { return {0, 0, 0}; }
  static constexpr Vector3Int One() { return {1, 1, 1}; }

  constexpr int operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  // The squares are summed in int before Magnitude converts them, so the sum has to fit in an int.
  constexpr int SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(static_cast<float>(SqrMagnitude())); }
  // Explicit because a float holds whole numbers exactly only up to 16,777,216; larger components
  // may be rounded.
  constexpr explicit operator Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }

  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3Int&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Vector3Int> {
  std::size_t operator()(engine::Vector3Int v) const noexcept {
    std::size_t h = std::hash<int>()(v.x);
    // Multiplication binds tighter than the xor, so the running hash is scaled before the next
    // component is mixed in. This makes the order count: a plain xor would give (1, 2, 3) and (3,
    // 2, 1) the same hash.
    h = h * 1000003u ^ std::hash<int>()(v.y);
    return h * 1000003u ^ std::hash<int>()(v.z);
  }
};
