#include "engine/ui/SdfFont.h"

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
constexpr unsigned char ON_EDGE = 128;
// Distance units per pixel at the base size: the falloff spans the padding.
constexpr float DIST_SCALE = static_cast<float>(ON_EDGE) / static_cast<float>(SdfFont::PADDING);
constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t EXTRA[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                              0x2022, 0x2026, 0x2605, 0x2665, 0x20AC, REPLACEMENT};

std::vector<char32_t> CodePoints() {
  std::vector<char32_t> all;
  for (char32_t c = 32; c < 127; ++c) all.push_back(c);
  for (char32_t c = 160; c <= 255; ++c) all.push_back(c);
  all.insert(all.end(), std::begin(EXTRA), std::end(EXTRA));
  return all;
}

struct Bitmap {
  char32_t codePoint;
  int w = 0, h = 0, xoff = 0, yoff = 0, advance = 0;
  std::vector<unsigned char> pixels;
  int x = 0, y = 0;
};

}  // namespace

float SdfFont::DistanceForPixels(float pixels, float size) {
  if (size <= 0) return 0;
  return pixels * (BASE_SIZE / size) * DIST_SCALE / 255.0f;
}

std::shared_ptr<SdfFont> SdfFont::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("font {} cannot be opened", path.string());
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    Log::Error("font {} is not a TrueType font", path.string());
    return nullptr;
  }
  float scale = stbtt_ScaleForPixelHeight(&info, BASE_SIZE);
  std::vector<char32_t> codes = CodePoints();
  std::vector<Bitmap> bitmaps;
  bitmaps.reserve(codes.size());
  for (char32_t c : codes) {
    if (c != REPLACEMENT && stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) continue;
    Bitmap b;
    b.codePoint = c;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
    b.advance = advance;
    unsigned char* sdf = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(c), PADDING, ON_EDGE, DIST_SCALE, &b.w,
                                               &b.h, &b.xoff, &b.yoff);
    if (sdf) {
      b.pixels.assign(sdf, sdf + static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
      stbtt_FreeSDF(sdf, nullptr);
    }
    bitmaps.push_back(std::move(b));
  }
  // Shelves, tallest first.
  std::vector<Bitmap*> order;
  for (Bitmap& b : bitmaps) order.push_back(&b);
  std::sort(order.begin(), order.end(), [](const Bitmap* a, const Bitmap* b) {
    return a->h > b->h || (a->h == b->h && a->codePoint < b->codePoint);
  });
  int x = 0, y = 0, shelf = 0;
  for (Bitmap* b : order) {
    if (x + b->w + 1 > ATLAS_WIDTH) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    b->x = x;
    b->y = y;
    x += b->w + 1;
    shelf = std::max(shelf, b->h);
  }
  int height = 64;
  while (height < y + shelf) height *= 2;

  std::vector<Color32> pixels(static_cast<std::size_t>(ATLAS_WIDTH) * static_cast<std::size_t>(height),
                              Color32(255, 255, 255, 0));
  auto font = std::make_shared<SdfFont>();
  for (const Bitmap& b : bitmaps) {
    // stb's rows run top-down from the glyph's top; texture rows run bottom-up, so row r of the
    // bitmap goes to texture row (y + h - 1 - r) and v grows upwards with the glyph.
    for (int r = 0; r < b.h; ++r)
      for (int c = 0; c < b.w; ++c)
        pixels[static_cast<std::size_t>(b.y + b.h - 1 - r) * ATLAS_WIDTH + static_cast<std::size_t>(b.x + c)].a =
            b.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(c)];
    Glyph g;
    g.x0 = static_cast<float>(b.xoff);
    g.x1 = static_cast<float>(b.xoff + b.w);
    g.y1 = static_cast<float>(-b.yoff);
    g.y0 = static_cast<float>(-b.yoff - b.h);
    g.u0 = static_cast<float>(b.x) / ATLAS_WIDTH;
    g.u1 = static_cast<float>(b.x + b.w) / ATLAS_WIDTH;
    g.v0 = static_cast<float>(b.y) / static_cast<float>(height);
    g.v1 = static_cast<float>(b.y + b.h) / static_cast<float>(height);
    g.advance = static_cast<float>(b.advance) * scale;
    font->_glyphs[b.codePoint] = g;
  }
  // Kerning of the printable ASCII pairs, the ones text of the game uses.
  for (char32_t a = 32; a < 127; ++a)
    for (char32_t b = 32; b < 127; ++b) {
      int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
      if (k != 0) font->_kerning[(static_cast<std::uint64_t>(a) << 32) | b] = static_cast<float>(k) * scale;
    }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->_ascent = static_cast<float>(ascent) * scale;
  font->_descent = static_cast<float>(descent) * scale;
  font->_lineHeight = static_cast<float>(ascent - descent + gap) * scale;
  auto found = font->_glyphs.find(REPLACEMENT);
  if (found == font->_glyphs.end()) found = font->_glyphs.find(U'?');
  if (found != font->_glyphs.end()) font->_replacement = found->second;

  auto atlas = Texture2D::Create(ATLAS_WIDTH, height);
  atlas->SetPixels32(pixels);
  atlas->SetWrapMode(ETextureWrapMode::Clamp);
  atlas->SetName(path.stem().string() + " distance atlas");
  atlas->Apply(false);
  font->_atlas = std::move(atlas);
  return font;
}

const std::shared_ptr<SdfFont>& SdfFont::Default() {
  static auto* font = [] {
    for (const std::filesystem::path& p :
         {Assets::Root() / "fonts" / "DejaVuSans-Bold.ttf",
          std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
          Assets::Root() / "fonts" / "DejaVuSans.ttf",
          std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
      std::error_code ec;
      if (std::filesystem::exists(p, ec)) return new std::shared_ptr<SdfFont>(Load(p));
    }
    Log::Error("no font found for the UI text (DejaVu Sans)");
    return new std::shared_ptr<SdfFont>();
  }();
  return *font;
}

const SdfFont::Glyph& SdfFont::Find(char32_t c) const {
  auto it = _glyphs.find(c);
  return it != _glyphs.end() ? it->second : _replacement;
}

float SdfFont::Kerning(char32_t left, char32_t right) const {
  if (_kerning.empty()) return 0;
  auto it = _kerning.find((static_cast<std::uint64_t>(left) << 32) | right);
  return it != _kerning.end() ? it->second : 0.0f;
}

}  // namespace engine
