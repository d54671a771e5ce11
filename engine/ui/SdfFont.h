#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class Texture2D;

// A TrueType font as a signed-distance-field glyph atlas: each glyph is stored as the distance to
// its outline (the edge at alpha 0.5, PADDING pixels of falloff either side at the base size), so
// text stays sharp at any size and outlines come from the same atlas by moving the edge. Latin-1
// and a few typographic signs; anything else shows the replacement character.
//
// Building the distance field is slow (tens of milliseconds), so the asset tool bakes the game's
// face once into a font asset (assets/fonts/ui.sdf) that Default() reads; the TrueType file is
// baked at start-up only when that asset is missing or broken.
class SdfFont {
 public:
  struct Glyph {
    // Quad corners relative to the pen on the baseline, in pixels at the base size, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
  };

  static constexpr float BASE_SIZE = 48.0f;
  static constexpr int PADDING = 8;

  // The font asset Default() reads, under the asset root.
  static constexpr std::string_view ASSET = "fonts/ui.sdf";

  // Bakes a TrueType file; nullptr, with the reason logged, when the file cannot be read.
  static std::shared_ptr<SdfFont> Load(const std::filesystem::path& path);
  // Bakes the game's face from its TrueType file: DejaVu Sans Bold, then DejaVu Sans; nullptr,
  // logged, when neither is found.
  static std::shared_ptr<SdfFont> BakeDefault();
  // The font asset at `asset`; when it is missing or broken, a warning and BakeDefault().
  static std::shared_ptr<SdfFont> LoadOrBake(const std::filesystem::path& asset);
  // LoadOrBake of ASSET under the asset root, once. nullptr, logged once, when there is no font.
  static const std::shared_ptr<SdfFont>& Default();

  // A font asset written by Save; nullptr, with the reason in `error`, when the file is missing,
  // of another version, truncated or damaged.
  static std::shared_ptr<SdfFont> Read(const std::filesystem::path& path, std::string& error);
  // Writes the font as a font asset: metrics, glyphs, kerning and the atlas's distances, whole or
  // not at all (OutputFile). False, with the reason in `error`, when the file cannot be written.
  bool Save(const std::filesystem::path& path, std::string& error) const;

  float Ascent(float size) const { return _ascent * size / BASE_SIZE; }
  float Descent(float size) const { return _descent * size / BASE_SIZE; }
  float LineHeight(float size) const { return _lineHeight * size / BASE_SIZE; }
  // The glyph of a code point; the replacement character for one the atlas lacks.
  const Glyph& Find(char32_t codePoint) const;
  // The kerning between two code points, in pixels at the base size.
  float Kerning(char32_t left, char32_t right) const;
  // How far, in the atlas's distance units, an edge moves for `pixels` of outline at `size`.
  static float DistanceForPixels(float pixels, float size);
  const std::shared_ptr<Texture2D>& Atlas() const { return _atlas; }

 private:
  struct PairHash {
    std::size_t operator()(std::uint64_t v) const { return std::hash<std::uint64_t>()(v); }
  };
  void FindReplacement();

  float _ascent = 0, _descent = 0, _lineHeight = 0;
  std::unordered_map<char32_t, Glyph> _glyphs;
  std::unordered_map<std::uint64_t, float, PairHash> _kerning;
  Glyph _replacement;
  std::shared_ptr<Texture2D> _atlas;
};

}  // namespace engine
