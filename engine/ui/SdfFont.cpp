/*
 * Turns a TrueType face into distance bytes packed in one atlas, with glyph boxes, advances and
 * kerning, or takes the same data back from a baked asset. The shared font is made on first use:
 * the asset is tried first, and if it is refused the face is baked with stb_truetype. Both routes
 * fill the same tables, then pick the replacement glyph, then build the atlas texture. Metrics are
 * kept in pixels at the base size, and callers scale them. Saving and reading walk the same layout
 * field by field, so a change to one needs the same change in the other.
 */
#include "engine/ui/SdfFont.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The atlas has a fixed width; packing lets only the height grow.
constexpr int ATLAS_WIDTH = 1024;
// The byte stored on the outline itself; inside is higher, outside lower. With 8 pixels of padding
// a pixel is worth 128 / 8 = 16 steps, so a point 2 pixels outside holds 96 and one 8 pixels
// outside reaches 0.
constexpr unsigned char ON_EDGE = 128;
// Distance units per pixel at the base size: the falloff spans the padding.
constexpr float DIST_SCALE = static_cast<float>(ON_EDGE) / static_cast<float>(SdfFont::PADDING);
constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t EXTRA[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                              0x2022, 0x2026, 0x2605, 0x2665, 0x20AC, REPLACEMENT};

// 95 printable ASCII codes, 96 from Latin-1 and the 12 extras, 203 in all; the control codes from
// 127 to 159 are left out. The ranges do not overlap, so no glyph is packed twice.
std::vector<char32_t> CodePoints() {
  std::vector<char32_t> all;
  for (char32_t c = 32; c < 127; ++c) all.push_back(c);
  for (char32_t c = 160; c <= 255; ++c) all.push_back(c);
  all.insert(all.end(), std::begin(EXTRA), std::end(EXTRA));
  return all;
}

// One glyph between rasterising and packing. The advance is still in the font's own units, xoff
// and yoff are stb's offsets from the pen with y down, and x and y are its place in the atlas, set
// by the shelf loop in Load.
struct Bitmap {
  char32_t codePoint;
  int w = 0, h = 0, xoff = 0, yoff = 0, advance = 0;
  std::vector<unsigned char> pixels;
  int x = 0, y = 0;
};

// The font asset, little-endian throughout:
//   "HNSDFONT", u32 version
//   f32 base size, u32 padding, f32 ascent, f32 descent, f32 line height
//   u32 atlas width, u32 atlas height
//   u32 glyph count, then per glyph: u32 code point, f32 x0 y0 x1 y1 u0 v0 u1 v1 advance
//   u32 kerning pair count, then per pair: u32 left, u32 right, f32 kerning
//   width x height distance bytes, rows from the bottom up
//   u32 FNV-1a hash of everything before it
constexpr std::array<char, 8> MAGIC = {'H', 'N', 'S', 'D', 'F', 'O', 'N', 'T'};
// Read refuses any other number, so a change of the layout above needs a new one; otherwise files
// of the old layout would be parsed as the new.
constexpr std::uint32_t VERSION = 1;
// Read checks the counts and sides in a file against these limits before it loops or multiplies by
// them.
constexpr std::uint32_t MAX_ATLAS_SIDE = 4096;
constexpr std::uint32_t MAX_GLYPHS = 65536;
constexpr std::uint32_t MAX_KERNING = 1u << 20;
// How far the stored metrics may stray from the base size by rounding, in pixels.
constexpr float METRIC_TOLERANCE = 0.01f;

// The product wraps modulo 2^32 by the rules of unsigned arithmetic, which the hash relies on.
// Save and Read must both run it over the same bytes, from the magic up to but not including the
// stored hash.
std::uint32_t Fnv1a(const unsigned char* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

class Writer {
 public:
  void U32(std::uint32_t v) {
    // Shifting rather than copying memory gives the same bytes on any host: 0x01020304 is written
    // as 04 03 02 01.
    for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void F32(float v) {
    std::uint32_t bits = 0;
    // Copies the bit pattern, so a float comes back from Reader::F32 exactly as it was saved.
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    _bytes.insert(_bytes.end(), p, p + size);
  }
  std::vector<unsigned char>& Data() { return _bytes; }

 private:
  std::vector<unsigned char> _bytes;
};

// Reads from the front of the bytes; a read past the end fails, and every later one with it.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : _data(data), _size(size) {}
  bool U32(std::uint32_t& v) {
    // The position never passes the size, so the subtraction cannot wrap, whereas adding to the
    // position could overflow for a huge request in Take.
    if (_size - _at < 4) {
      _ok = false;
      return false;
    }
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(_data[_at + static_cast<std::size_t>(i)]) << (8 * i);
    _at += 4;
    // Returns the running state rather than true, so a read that finds its bytes after an earlier
    // failure still reports failure.
    return _ok;
  }
  // Any 32 bits: whether the number makes sense is for the caller to say, by its name.
  bool F32(float& v) {
    std::uint32_t bits = 0;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return _ok;
  }
  const unsigned char* Take(std::size_t size) {
    if (_size - _at < size) {
      _ok = false;
      return nullptr;
    }
    const unsigned char* p = _data + _at;
    _at += size;
    return p;
  }
  bool Ok() const { return _ok; }
  std::size_t Left() const { return _size - _at; }

 private:
  const unsigned char* _data;
  std::size_t _size;
  std::size_t _at = 0;
  bool _ok = true;
};

// The one-channel atlas of the distances (rows from the bottom up), sampled as white with the
// distance in alpha.
std::shared_ptr<Texture2D> MakeAtlas(int width, int height, std::span<const std::uint8_t> distances,
                                     const std::string& name) {
  auto atlas = Texture2D::Create(width, height, ETextureFormat::Alpha8);
  atlas->SetAlpha(distances);
  // Glyphs on the atlas border have coordinates of exactly 0 or 1; clamping keeps filtering there
  // from mixing in distances from the opposite side.
  atlas->SetWrapMode(ETextureWrapMode::Clamp);
  atlas->SetName(name + " distance atlas");
  atlas->Apply(false);
  return atlas;
}

}  // namespace

// Converts pixels on screen to pixels at the base size, then to the 0 to 1 range of the sampled
// alpha. For 2 pixels at size 24: 2 * (48 / 24) * 16 / 255, about 0.25. A size of zero or less
// gives 0 instead of a division by zero.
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
  // stb keeps a pointer into the file's bytes rather than a copy, so data has to outlive every
  // stbtt call below.
  stbtt_fontinfo info;
  // The empty test comes first because stb reads the header without knowing how long the buffer
  // is.
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    Log::Error("font {} is not a TrueType font", path.string());
    return nullptr;
  }
  // The scale that makes ascent minus descent equal the base size; Read checks that same relation
  // in a saved font.
  float scale = stbtt_ScaleForPixelHeight(&info, BASE_SIZE);
  std::vector<char32_t> codes = CodePoints();
  std::vector<Bitmap> bitmaps;
  bitmaps.reserve(codes.size());
  for (char32_t c : codes) {
    // Codes the face lacks are skipped and later resolve to the replacement. The replacement is
    // baked even when the face has none, in which case stb supplies glyph 0, the face's
    // missing-glyph shape.
    if (c != REPLACEMENT && stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) continue;
    Bitmap b;
    b.codePoint = c;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
    b.advance = advance;
    // The box returned includes the padding on all four sides. A glyph without an outline, such as
    // the space, gives null: its size stays 0 by 0 and only its advance counts.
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
  // These pointers stay good because bitmaps does not grow after this; packing writes positions
  // through them while bitmaps keeps its own order.
  for (Bitmap& b : bitmaps) order.push_back(&b);
  // The code point settles ties in height, so the layout does not depend on how std::sort treats
  // equal elements.
  std::sort(order.begin(), order.end(), [](const Bitmap* a, const Bitmap* b) {
    return a->h > b->h || (a->h == b->h && a->codePoint < b->codePoint);
  });
  int x = 0, y = 0, shelf = 0;
  for (Bitmap* b : order) {
    // Each glyph takes one extra column, and each shelf one extra row, so filtering does not bleed
    // between neighbours. At x = 1000 a glyph 30 wide needs 1031 columns, more than 1024, and
    // opens a new shelf.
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
  // Doubles from 64 until the last shelf fits: 300 used rows give a height of 512.
  int height = 64;
  while (height < y + shelf) height *= 2;

  // Pixels no glyph covers stay 0, the value farthest outside an outline.
  std::vector<std::uint8_t> distances(static_cast<std::size_t>(ATLAS_WIDTH) * static_cast<std::size_t>(height), 0);
  auto font = std::make_shared<SdfFont>();
  for (const Bitmap& b : bitmaps) {
    // stb's rows run top-down from the glyph's top; texture rows run bottom-up, so row r of the
    // bitmap goes to texture row (y + h - 1 - r) and v grows upwards with the glyph.
    for (int r = 0; r < b.h; ++r)
      for (int c = 0; c < b.w; ++c)
        distances[static_cast<std::size_t>(b.y + b.h - 1 - r) * ATLAS_WIDTH + static_cast<std::size_t>(b.x + c)] =
            b.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(b.w) + static_cast<std::size_t>(c)];
    Glyph g;
    g.x0 = static_cast<float>(b.xoff);
    g.x1 = static_cast<float>(b.xoff + b.w);
    // stb measures yoff downwards from the baseline to the top row, so the sign flips for y up.
    // With yoff = -40 and a height of 50 the quad runs from y0 = -10 to y1 = 40.
    g.y1 = static_cast<float>(-b.yoff);
    g.y0 = static_cast<float>(-b.yoff - b.h);
    g.u0 = static_cast<float>(b.x) / ATLAS_WIDTH;
    g.u1 = static_cast<float>(b.x + b.w) / ATLAS_WIDTH;
    // The lower edge of the texture rectangle belongs to y0, which holds only because the rows
    // were flipped while copying.
    g.v0 = static_cast<float>(b.y) / static_cast<float>(height);
    g.v1 = static_cast<float>(b.y + b.h) / static_cast<float>(height);
    g.advance = static_cast<float>(b.advance) * scale;
    font->_glyphs[b.codePoint] = g;
  }
  // Kerning of the printable ASCII pairs, the ones text of the game uses.
  for (char32_t a = 32; a < 127; ++a)
    for (char32_t b = 32; b < 127; ++b) {
      int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
      // The left code sits in the high 32 bits and the right one in the low 32; Kerning, Save and
      // Read use the same key. Pairs of zero are not stored, since a failed lookup already means
      // 0.
      if (k != 0) font->_kerning[(static_cast<std::uint64_t>(a) << 32) | b] = static_cast<float>(k) * scale;
    }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->_ascent = static_cast<float>(ascent) * scale;
  font->_descent = static_cast<float>(descent) * scale;
  // The descent is negative below the baseline, so subtracting it adds to the height.
  font->_lineHeight = static_cast<float>(ascent - descent + gap) * scale;
  font->FindReplacement();
  font->_atlas = MakeAtlas(ATLAS_WIDTH, height, distances, path.stem().string());
  return font;
}

// Has to run after the glyph table is filled, because it stores a copy. With neither U+FFFD nor a
// question mark in the table the replacement stays the default glyph, which has no area and no
// advance.
void SdfFont::FindReplacement() {
  auto found = _glyphs.find(REPLACEMENT);
  if (found == _glyphs.end()) found = _glyphs.find(U'?');
  if (found != _glyphs.end()) _replacement = found->second;
}

std::shared_ptr<SdfFont> SdfFont::BakeDefault() {
  // Candidates in order of preference, bold before regular and the asset root before the system
  // folder. The first path that exists decides the result, whatever Load returns for it.
  for (const std::filesystem::path& p : {Assets::Root() / "fonts" / "DejaVuSans-Bold.ttf",
                                         std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                                         Assets::Root() / "fonts" / "DejaVuSans.ttf",
                                         std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
    // With an error code, exists reports a path it cannot examine as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return Load(p);
  }
  Log::Error("no font found for the UI text (DejaVu Sans)");
  return nullptr;
}

std::shared_ptr<SdfFont> SdfFont::LoadOrBake(const std::filesystem::path& asset) {
  std::string error;
  if (auto read = Read(asset, error)) return read;
  Log::Warning("{}; baking the UI font from its TrueType file instead (highnoon-assets writes the asset)", error);
  return BakeDefault();
}

const std::shared_ptr<SdfFont>& SdfFont::Default() {
  // Initialised once, on the first call, and a null result is kept as well. The pointer is never
  // deleted, so the returned reference stays valid until the process ends, even during static
  // destruction.
  static auto* font = new std::shared_ptr<SdfFont>(LoadOrBake(Assets::Root() / ASSET));
  return *font;
}

std::shared_ptr<SdfFont> SdfFont::Read(const std::filesystem::path& path, std::string& error) {
  const std::string name = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("font asset {} cannot be opened", name);
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = fmt::format("font asset {} cannot be read", name);
    return nullptr;
  }
  // 16 bytes are the least that hold the magic, the version and the hash. This makes the version
  // read below certain to succeed and keeps the size minus 4 from wrapping.
  if (data.size() < MAGIC.size() + 8 || std::memcmp(data.data(), MAGIC.data(), MAGIC.size()) != 0) {
    error = fmt::format("{} is not a font asset", name);
    return nullptr;
  }
  Reader r(data.data() + MAGIC.size(), data.size() - MAGIC.size());
  std::uint32_t version = 0;
  r.U32(version);
  // Compared before the hash, so a file of another version is reported as such and not as damaged.
  if (version != VERSION) {
    error = fmt::format("font asset {} is of version {}, not {}", name, version, VERSION);
    return nullptr;
  }
  const std::uint32_t stored = [&] {
    std::uint32_t h = 0;
    for (int i = 0; i < 4; ++i)
      h |= static_cast<std::uint32_t>(data[data.size() - 4 + static_cast<std::size_t>(i)]) << (8 * i);
    return h;
  }();
  if (const std::uint32_t computed = Fnv1a(data.data(), data.size() - 4); computed != stored) {
    error =
        fmt::format("font asset {} is damaged or truncated (its checksum 0x{:08X} does not match its bytes' 0x{:08X})",
                    name, stored, computed);
    return nullptr;
  }
  auto fail = [&](std::string_view what) {
    error = fmt::format("font asset {} is malformed: {}", name, what);
    return nullptr;
  };
  float baseSize = 0;
  std::uint32_t padding = 0, width = 0, height = 0, glyphCount = 0, kerningCount = 0;
  auto font = std::make_shared<SdfFont>();
  // The results are not tested one by one: a failure sticks in the reader, so the single Ok check
  // after the last field covers the whole header.
  r.F32(baseSize);
  r.U32(padding);
  r.F32(font->_ascent);
  r.F32(font->_descent);
  r.F32(font->_lineHeight);
  r.U32(width);
  r.U32(height);
  if (!r.Ok()) return fail("the header is cut short");
  // Distances are in units of the padding at the base size: another bake reads wrong.
  if (baseSize != BASE_SIZE || padding != static_cast<std::uint32_t>(PADDING))
    return fail(
        fmt::format("baked at {} px with {} px of padding, not {} and {}", baseSize, padding, BASE_SIZE, PADDING));
  // A face is baked so that its ascent above and descent below the baseline span the base size;
  // its line adds the face's line gap, never more than half the size for a text face.
  if (!(font->_ascent > 0 && font->_descent <= 0 &&
        std::fabs(font->_ascent - font->_descent - BASE_SIZE) <= METRIC_TOLERANCE))
    return fail(fmt::format("ascent {} and descent {} do not span the {} px it was baked at", font->_ascent,
                            font->_descent, BASE_SIZE));
  // Written as a negated range so that NaN, for which every comparison is false, is refused too.
  // The accepted span is 47.99 to 72 pixels.
  if (!(font->_lineHeight >= BASE_SIZE - METRIC_TOLERANCE && font->_lineHeight <= 1.5f * BASE_SIZE))
    return fail(fmt::format("line height {} is not from {} to {} px", font->_lineHeight, BASE_SIZE, 1.5f * BASE_SIZE));
  if (width == 0 || height == 0 || width > MAX_ATLAS_SIDE || height > MAX_ATLAS_SIDE)
    return fail(fmt::format("an atlas of {} x {}", width, height));
  if (!r.U32(glyphCount)) return fail("the glyph count is cut short");
  if (glyphCount > MAX_GLYPHS) return fail(fmt::format("{} glyphs, more than {}", glyphCount, MAX_GLYPHS));
  for (std::uint32_t i = 0; i < glyphCount; ++i) {
    std::uint32_t code = 0;
    Glyph g;
    r.U32(code);
    // The order has to match the list in Save, as the file carries no field names.
    for (float* f : {&g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1, &g.advance}) r.F32(*f);
    if (!r.Ok()) return fail("the glyph table is cut short");
    for (float f : {g.x0, g.y0, g.x1, g.y1, g.advance})
      if (!std::isfinite(f)) return fail(fmt::format("glyph U+{:04X} has a metric of {}", code, f));
    if (!(g.u0 >= 0 && g.v0 >= 0 && g.u1 <= 1 && g.v1 <= 1 && g.u0 <= g.u1 && g.v0 <= g.v1))
      return fail(
          fmt::format("glyph U+{:04X} lies outside the atlas ({}, {} to {}, {})", code, g.u0, g.v0, g.u1, g.v1));
    // If a code point occurs twice, the later entry replaces the earlier one.
    font->_glyphs[static_cast<char32_t>(code)] = g;
  }
  if (!r.U32(kerningCount)) return fail("the kerning count is cut short");
  if (kerningCount > MAX_KERNING) return fail(fmt::format("{} kerning pairs, more than {}", kerningCount, MAX_KERNING));
  for (std::uint32_t i = 0; i < kerningCount; ++i) {
    std::uint32_t left = 0, right = 0;
    float k = 0;
    r.U32(left);
    r.U32(right);
    r.F32(k);
    if (!r.Ok()) return fail("the kerning table is cut short");
    if (!std::isfinite(k)) return fail(fmt::format("the kerning of U+{:04X} and U+{:04X} is {}", left, right, k));
    font->_kerning[(static_cast<std::uint64_t>(left) << 32) | right] = k;
  }
  const std::size_t area = static_cast<std::size_t>(width) * height;
  // The rest must be exactly the distances and the 4 bytes of the hash, so surplus bytes are
  // refused like missing ones. Testing for less than 4 first avoids an unsigned wrap, and Take
  // below cannot run short.
  if (r.Left() < 4 || r.Left() - 4 != area)
    return fail(fmt::format("an atlas of {} x {} needs {} distance bytes, not the {} that follow", width, height, area,
                            r.Left() < 4 ? 0 : r.Left() - 4));
  const unsigned char* distances = r.Take(area);
  font->FindReplacement();
  font->_atlas = MakeAtlas(static_cast<int>(width), static_cast<int>(height), {distances, area}, path.stem().string());
  return font;
}

bool SdfFont::Save(const std::filesystem::path& path, std::string& error) const {
  // The layout stores one byte per pixel, so only a one-channel atlas can be written.
  if (!_atlas || _atlas->Format() != ETextureFormat::Alpha8) {
    error = "the font has no distance atlas to save";
    return false;
  }
  Writer w;
  w.Bytes(MAGIC.data(), MAGIC.size());
  w.U32(VERSION);
  w.F32(BASE_SIZE);
  w.U32(static_cast<std::uint32_t>(PADDING));
  w.F32(_ascent);
  w.F32(_descent);
  w.F32(_lineHeight);
  w.U32(static_cast<std::uint32_t>(_atlas->Width()));
  w.U32(static_cast<std::uint32_t>(_atlas->Height()));
  // In code point order, so that the same font always gives the same bytes.
  std::vector<std::pair<char32_t, Glyph>> glyphs(_glyphs.begin(), _glyphs.end());
  std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  w.U32(static_cast<std::uint32_t>(glyphs.size()));
  for (const auto& [code, g] : glyphs) {
    w.U32(static_cast<std::uint32_t>(code));
    for (float f : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance}) w.F32(f);
  }
  std::vector<std::pair<std::uint64_t, float>> kerning(_kerning.begin(), _kerning.end());
  // With the left code in the high half of the key, this orders pairs by left code, then by right.
  std::sort(kerning.begin(), kerning.end());
  w.U32(static_cast<std::uint32_t>(kerning.size()));
  for (const auto& [pair, k] : kerning) {
    w.U32(static_cast<std::uint32_t>(pair >> 32));
    w.U32(static_cast<std::uint32_t>(pair & 0xFFFFFFFFu));
    w.F32(k);
  }
  const std::vector<std::uint8_t>& distances = _atlas->RawAlpha();
  w.Bytes(distances.data(), distances.size());
  // The hash is computed before U32 appends it, so it covers everything but itself.
  w.U32(Fnv1a(w.Data().data(), w.Data().size()));

  std::error_code ec;
  // The error code only keeps a failure here from throwing; whether the save succeeded is judged
  // by the write below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::string_view bytes(reinterpret_cast<const char*>(w.Data().data()), w.Data().size());
  if (OutputFile::Result written = OutputFile::Write(path, bytes, EOutputKind::File); !written) {
    error = fmt::format("cannot write the font asset {} ({})", path.string(), written.Describe());
    return false;
  }
  return true;
}

// The reference points into the font, so it must not outlive it.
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
