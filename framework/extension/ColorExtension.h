#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace framework {

// Small operations on colours (RGBA, float channels, normally 0..1).
class ColorExtension {
 public:
  // (g, g, g, 1) with g = 0.299 r + 0.587 g + 0.114 b.
  static engine::Color Grayscale(engine::Color c);
  // "RRGGBBAA" in upper-case hexadecimal digits, each channel scaled by 255, rounded to the nearest
  // integer (halves to even) and clamped to 0..255; with a leading "#" when `addHashTag`.
  static std::string Hex(engine::Color c, bool addHashTag = true);
  // Reads "[#]RRGGBB" or "[#]RRGGBBAA": alpha is the fourth byte when exactly eight digits follow
  // the optional "#", else `defaultAlpha`. Each byte is divided by 255. A text with fewer than six
  // digits or a non-hexadecimal digit among those read is logged as an error and gives black with
  // `defaultAlpha`.
  static engine::Color HexToColor(std::string_view hex, std::uint8_t defaultAlpha = 255);
  // Below 0 darkens towards black: rgb * (1 + brightness); from 0 up lightens towards white:
  // rgb + (1 - rgb) * brightness. Alpha stays.
  static engine::Color WithBrightness(engine::Color c, float brightness);
  static engine::Color Opaque(engine::Color c) { return {c.r, c.g, c.b, 1.0f}; }
  static engine::Color Invert(engine::Color c) { return {1.0f - c.r, 1.0f - c.g, 1.0f - c.b, c.a}; }
  static engine::Color WithAlpha(engine::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
};

}  // namespace framework
