/*
 * Converts colours to and from hexadecimal text and changes their tone. Writing passes each
 * channel through ToByte; reading passes digit pairs through HexByte, whose -1 for a bad digit
 * makes HexToColor log an error and return its fallback.
 */
#include "framework/extension/ColorExtension.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace framework {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte written by the two digits at `at`, or -1.
int HexByte(std::string_view digits, std::size_t at) {
  int high = HexDigit(digits[at]);
  int low = HexDigit(digits[at + 1]);
  // "3F" gives 3 * 16 + 15 = 63; -1 cannot be mistaken for a byte.
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

int ToByte(float channel) { return engine::Mathf::Clamp(engine::Mathf::RoundToInt(channel * 255.0f), 0, 255); }

}  // namespace

engine::Color ColorExtension::Grayscale(engine::Color c) {
  float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {g, g, g, 1.0f};
}

std::string ColorExtension::Hex(engine::Color c, bool addHashTag) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text = addHashTag ? "#" : "";
  for (float channel : {c.r, c.g, c.b, c.a}) {
    int byte = ToByte(channel);
    // The high four bits come first: 200 is 12 * 16 + 8, written "C8".
    text += DIGITS[byte >> 4];
    text += DIGITS[byte & 15];
  }
  return text;
}

engine::Color ColorExtension::HexToColor(std::string_view hex, std::uint8_t defaultAlpha) {
  std::string_view digits = hex;
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  engine::Color fallback{0.0f, 0.0f, 0.0f, defaultAlpha / 255.0f};
  if (digits.size() < 6) {
    engine::Log::Error("HexToColor: \"{}\" has fewer than six hexadecimal digits", hex);
    return fallback;
  }
  std::array<int, 4> bytes{HexByte(digits, 0), HexByte(digits, 2), HexByte(digits, 4), defaultAlpha};
  // With seven digits, or more than eight, alpha stays at the default and the digits after the
  // sixth are neither read nor checked.
  if (digits.size() == 8) bytes[3] = HexByte(digits, 6);
  for (int byte : bytes) {
    if (byte < 0) {
      engine::Log::Error("HexToColor: \"{}\" is not a hexadecimal colour", hex);
      return fallback;
    }
  }
  return {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
}

engine::Color ColorExtension::WithBrightness(engine::Color c, float brightness) {
  if (brightness < 0.0f) {
    float f = 1.0f + brightness;
    return {c.r * f, c.g * f, c.b * f, c.a};
  }
  return {c.r + (1.0f - c.r) * brightness, c.g + (1.0f - c.g) * brightness, c.b + (1.0f - c.b) * brightness, c.a};
}

}  // namespace framework
