/*
 * Turns a TrueType file into a single texture of glyph pictures plus a table of quads, then
 * measures UTF-8 text against that table. Loading packs the characters, converts stb's metrics to
 * y-up pixels at the baked size and uploads the atlas. Measuring decodes one code point at a time,
 * looks up its advance and scales it by the wanted size over the baked size.
 */
#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_HEIGHT = 1024;
constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, float bakeSize) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("font {} cannot be opened", path.string());
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Holds pointers into `data` rather than a copy, so the file bytes must outlive the metric calls
  // below.
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    Log::Error("font {} is not a TrueType font", path.string());
    return nullptr;
  }
  std::vector<unsigned char> coverage(static_cast<std::size_t>(ATLAS_WIDTH) * ATLAS_HEIGHT);
  std::vector<stbtt_packedchar> packed(LAST - FIRST + 1);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, coverage.data(), ATLAS_WIDTH, ATLAS_HEIGHT, 0, 2, nullptr)) {
    Log::Error("font {}: the glyph atlas cannot be made", path.string());
    return nullptr;
  }
  int ok = stbtt_PackFontRange(&pack, data.data(), 0, bakeSize, static_cast<int>(FIRST),
                               static_cast<int>(packed.size()), packed.data());
  stbtt_PackEnd(&pack);
  // A glyph that did not fit costs a warning only; the font is still returned.
  if (!ok) Log::Warning("font {}: some glyphs did not fit the atlas", path.string());

  auto font = std::make_shared<Font>();
  font->_bakeSize = bakeSize;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  font->_ascent = static_cast<float>(ascent) * scale;
  // Descent is negative below the baseline, so subtracting it adds height. With ascent 1900,
  // descent -500, gap 0 and a bake size of 48, the scale is 0.02 and the line height 48.
  font->_lineHeight = static_cast<float>(ascent - descent + gap) * scale;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    float x = 0.0f, y = 0.0f;
    stbtt_aligned_quad q;
    // The pen restarts at 0, 0 for each glyph, which keeps its quad relative to the pen.
    stbtt_GetPackedQuad(packed.data(), ATLAS_WIDTH, ATLAS_HEIGHT, static_cast<int>(i), &x, &y, &q, 0);
    // stb's quads have y down from the baseline; ours have y up.
    font->_glyphs.push_back({q.x0, -q.y1, q.x1, -q.y0, q.s0, q.t1, q.s1, q.t0, packed[i].xadvance});
  }
  // Atlas rows as stb lays them out: row 0 is sampled at v = 0, matching the coordinates above.
  auto atlas = Texture2D::Create(ATLAS_WIDTH, ATLAS_HEIGHT);
  std::vector<Color32> pixels(coverage.size());
  std::transform(coverage.begin(), coverage.end(), pixels.begin(),
                 [](unsigned char a) { return Color32(255, 255, 255, a); });
  atlas->SetPixels32(pixels);
  atlas->SetWrapMode(ETextureWrapMode::Clamp);
  atlas->SetName(path.stem().string() + " atlas");
  atlas->Apply();
  font->_atlas = std::move(atlas);
  return font;
}

const std::shared_ptr<Font>& Font::Default() {
  // The lambda runs once, so a failed load is remembered too. The heap pointer is not freed, which
  // keeps the atlas from being destroyed during static tear-down.
  static auto* font = [] {
    std::filesystem::path own = Assets::Root() / "fonts" / "DejaVuSans.ttf";
    std::error_code ec;
    auto path = std::filesystem::exists(own, ec) ? own : std::filesystem::path(SYSTEM_FONT);
    return new std::shared_ptr<Font>(Load(path));
  }();
  return *font;
}

const Font::Glyph& Font::Find(char32_t c) const {
  // Control characters and U+FFFD end up here as '?'. 'A' (65) is entry 33.
  if (c < FIRST || c > LAST) c = U'?';
  return _glyphs[static_cast<std::size_t>(c - FIRST)];
}

Vector2 Font::Measure(std::string_view text, float size) const {
  float scale = size / _bakeSize, width = 0.0f, line = 0.0f;
  // Empty text still measures one line high, and a trailing newline adds a line.
  int lines = 1;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = NextCodePoint(text, i);
    if (c == U'\n') {
      width = std::max(width, line);
      line = 0.0f;
      ++lines;
      continue;
    }
    line += Find(c).advance * scale;
  }
  return {std::max(width, line), LineHeight(size) * static_cast<float>(lines)};
}

// Needs `i` inside the text. A broken sequence stops before the offending byte, which is then
// decoded afresh.
char32_t Font::NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(s[at]); };
  unsigned char b = byte(i++);
  if (b < 0x80) return b;
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, é.
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(i++) & 0x3F);
  }
  return c;
}

}  // namespace engine
