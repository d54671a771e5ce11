#pragma once
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class Texture2D;

// A TrueType font baked into a glyph atlas (Latin-1) at one pixel size; text of other sizes scales
// the quads. The atlas is white with the glyph coverage in alpha, drawn with the sprite shader.
class Font {
 public:
  struct Glyph {
    // Quad corners relative to the pen on the baseline, in pixels at the baked size, y up.
    float x0, y0, x1, y1;
    // Atlas coordinates.
    float u0, v0, u1, v1;
    float advance;
  };

  static constexpr float BAKE_SIZE = 48.0f;
  // The font file; nullptr, with the reason logged, when it cannot be read.
  static std::shared_ptr<Font> Load(const std::filesystem::path& path, float bakeSize = BAKE_SIZE);
  // DejaVu Sans: assets/fonts/DejaVuSans.ttf, else the system's copy. nullptr (logged once) when neither exists.
  static const std::shared_ptr<Font>& Default();

  float BakeSize() const { return _bakeSize; }
  // For text of `size` pixels.
  float Ascent(float size) const { return _ascent * size / _bakeSize; }
  float LineHeight(float size) const { return _lineHeight * size / _bakeSize; }
  // The glyph of a code point; '?' for one the atlas lacks.
  const Glyph& Find(char32_t codePoint) const;
  // Width of the widest line and height of all lines.
  Vector2 Measure(std::string_view utf8, float size) const;
  const std::shared_ptr<Texture2D>& Atlas() const { return _atlas; }

  // The next code point of UTF-8 text (U+FFFD for a broken sequence), advancing `i`.
  static char32_t NextCodePoint(std::string_view text, std::size_t& i);

 private:
  static constexpr char32_t FIRST = 32;
  static constexpr char32_t LAST = 255;
  float _bakeSize = BAKE_SIZE;
  float _ascent = 0.0f;
  float _lineHeight = 0.0f;
  std::vector<Glyph> _glyphs;
  std::shared_ptr<Texture2D> _atlas;
};

}  // namespace engine
