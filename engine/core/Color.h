/*
 * Defines a float colour for arithmetic and an 8-bit colour for storage, with conversions between
 * them. Color values may leave 0..1 during arithmetic; Color32::From clamps them when they are
 * packed into bytes, and ToColor scales the bytes back.
 */
#pragma once
#include <cstdint>

#include "engine/core/Mathf.h"
#include "engine/core/Vector4.h"

namespace engine {

// RGBA with float channels, normally 0..1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // A colour from a 0xRRGGBB number and an alpha.
  static constexpr Color FromRgb(std::uint32_t rgb, float a = 1.0f) {
    // Each byte is shifted down, masked and scaled: 0xFF8000 gives r = 1, g = 128/255 (about
    // 0.502) and b = 0. Bits above the lowest 24 are ignored.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  static constexpr Color Lerp(Color x, Color y, float t) {
    // Clamping t means the blend never runs past either colour.
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  // The operators treat alpha like the other channels and don't clamp, so White() + White() has an
  // alpha of 2.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;
};

// 8-bit RGBA, the texel and vertex colour format.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  static Color32 From(Color c) {
    // Clamping before scaling keeps the rounded number within 0..255, so the narrowing cast can't
    // wrap: 0.2 becomes 51, and 1.5 becomes 255.
    auto q = [](float v) { return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr Color ToColor() const {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
