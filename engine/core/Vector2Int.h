/*
 * Holds a pair of ints with component-wise arithmetic, conversions to and from the float Vector2,
 * and a hash that lets the pair key an unordered container. Equality and the hash both use x and
 * y, so equal pairs hash alike.
 */
#pragma once
#include <cmath>
#include <cstddef>
#include <functional>

#include "engine/core/Vector2.h"

namespace engine {

struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

  static constexpr Vector2Int Zero() { return {0, 0}; }
  static constexpr Vector2Int One() { return {1, 1}; }
  static constexpr Vector2Int Up() { return {0, 1}; }
  static constexpr Vector2Int Down() { return {0, -1}; }
  static constexpr Vector2Int Left() { return {-1, 0}; }
  static constexpr Vector2Int Right() { return {1, 0}; }

  // Index 0 means x and any other value means y; nothing checks the range, so callers pass 0 or 1.
  constexpr int operator[](int i) const { return i == 0 ? x : y; }
  int& operator[](int i) { return i == 0 ? x : y; }

  // Computed in int, so the sum of squares must fit: (30000, 30000) gives 1,800,000,000, which
  // does.
  constexpr int SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(static_cast<float>(SqrMagnitude())); }
  static float Distance(Vector2Int a, Vector2Int b) { return (a - b).Magnitude(); }
  constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }

  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2Int operator-() const { return {-x, -y}; }
  constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
  Vector2Int& operator+=(Vector2Int o) { return *this = *this + o; }
  Vector2Int& operator-=(Vector2Int o) { return *this = *this - o; }
  constexpr bool operator==(const Vector2Int&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
  std::size_t operator()(engine::Vector2Int v) const noexcept {
    // x fills the upper 32 bits and y the lower. The unsigned cast keeps a negative y from
    // sign-extending over x: (1, -1) becomes 0x1FFFFFFFF.
    return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned int>(v.y));
  }
};
