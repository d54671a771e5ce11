/*
 * Reads ad descriptions from a JSON file under the asset root and paints them as pictures, pixel
 * by pixel, without a graphics device. A picture number drives it all: ForPicture derives the
 * creative and the palette from it, and Paint seeds the random scenery with it, so the same
 * number, creative and size give the same picture. Shapes are signed distances in pixels that Over
 * turns into soft-edged coverage, painted from back to front. A file that cannot be used yields
 * the plain creative, so Load and All do not return an empty list. The texts of a creative are not
 * painted.
 */
#include "engine/ads/LocalAdCreative.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float PI = 3.14159265f;

// A point or vector. Its unit depends on the place: pixels for the scenery, units of the product's
// square in Hero, fractions of the picture in Palette.
struct P {
  float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Len(P a) { return std::sqrt(Dot(a, a)); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distances, negative inside.
float RoundBox(P p, P center, P half, float r) {
  // `half` is the full half-size, rounding included: the corners are cut inwards by `r`. For half
  // (0.2, 0.3) and r 0.12, the point (0.2, 0) gives q = (0.12, -0.18) and a distance of 0.12 -
  // 0.12 = 0, exactly on the edge.
  P q{std::fabs(p.x - center.x) - half.x + r, std::fabs(p.y - center.y) - half.y + r};
  P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Circle(P p, P c, float r) { return Len(p - c) - r; }
// An axis-aligned ellipse (approximate distance, good enough for edges).
float Ellipse(P p, P c, P radii) {
  // Measures in a space where the ellipse is a unit circle, then scales by the smaller radius. The
  // edge itself is exact, but distances along the longer axis come out too short: with radii 0.5
  // and 0.11, a point 0.1 past the long end reads as 0.022. Both radii must be above zero.
  P q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
  return (Len(q) - 1.0f) * std::min(radii.x, radii.y);
}
// Projects `p` on the line and clamps to its ends. The two ends must differ, or the division is by
// zero.
float Segment(P p, P a, P b) {
  P pa = p - a, ba = b - a;
  float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Len(pa - ba * h);
}
// The size is the distance to the nearest edge, the sign comes from counting the edges to the
// right of the point: an odd count is inside. `j` trails `i` and starts at the last point, which
// closes the outline, so the first point need not be repeated.
float Polygon(P p, const P* pts, int n) {
  float d = 1e9f;
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, Segment(p, pts[i], pts[j]));
    // The first test passes only edges whose ends lie on different sides of the point's height, so
    // the division after it never meets a level edge and zero.
    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

// The result is opaque whatever the alpha of the inputs.
Color Mix(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}
// Paints `c` over `base` where the shape of distance `d` (in pixels) covers.
void Over(Color& base, Color c, float d, float alpha = 1.0f) { base = Mix(base, c, Clamp01(0.5f - d) * alpha); }

// The colours and sky of one scene. A banner ignores `sunAt` and `sunRadius` and uses its own.
struct Palette {
  Color skyTop, skyHorizon, sun, farMesa, nearMesa, sand, sandDark, ray;
  P sunAt;  // fractions of the picture
  // A fraction of the picture's shorter side.
  float sunRadius;
  bool stars;
};

// The order matters: ForPicture picks the dark ink for index 0, and Paint tints the cacti more
// strongly for index 2.
const std::array<Palette, LocalAdCreative::PALETTE_COUNT> PALETTES{{
    {Color::FromRgb(0x3E8EDE),
     Color::FromRgb(0xCBE8F6),
     Color::FromRgb(0xFFF4C2),
     Color::FromRgb(0xB8876A),
     Color::FromRgb(0xA0583A),
     Color::FromRgb(0xE9C27F),
     Color::FromRgb(0xC99A5B),
     Color::FromRgb(0xFFFFFF),
     {0.78f, 0.84f},
     0.07f,
     false},
    {Color::FromRgb(0x4B2366),
     Color::FromRgb(0xF6A848),
     Color::FromRgb(0xFFD36B),
     Color::FromRgb(0x9C4A4E),
     Color::FromRgb(0x6E2F2C),
     Color::FromRgb(0xD98C4E),
     Color::FromRgb(0xA9603A),
     Color::FromRgb(0xFFE0A0),
     {0.5f, 0.36f},
     0.16f,
     false},
    {Color::FromRgb(0x141842),
     Color::FromRgb(0x8C4F7E),
     Color::FromRgb(0xF3EBD0),
     Color::FromRgb(0x4E3050),
     Color::FromRgb(0x2E1C34),
     Color::FromRgb(0x6B4A5A),
     Color::FromRgb(0x4A3040),
     Color::FromRgb(0xC8A8FF),
     {0.22f, 0.8f},
     0.06f,
     true},
}};

// A tiny generator of the picture's own numbers.
struct Draws {
  std::uint32_t state;
  // Uses the upper 24 bits of the state, which a float holds exactly, so the result is at least 0
  // and at most 16777215 / 16777216, never 1. The multiplication wraps around, as unsigned
  // arithmetic may.
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

const Color RIM = Color::FromRgb(0x2A1408);

// The plain poster: its accent, lighter at the top, in a frame.
std::vector<Color32> PaintPlain(const LocalAdCreative& creative, int width, int height) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // The frame is 1.2 percent of the shorter side, 12 pixels for 1000, but not thinner than 2
  // pixels.
  const float frame = std::max(2.0f, std::min(w, h) * 0.012f);
  std::vector<Color32> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Row 0 is the bottom, so the white grows with `py`, up to 35 percent at the top.
      Color c = Mix(creative.accent, Color::FromRgb(0xFFFFFF), 0.35f * py / h);
      if (std::min({px, py, w - px, h - py}) < frame) c = Mix(c, RIM, 0.85f);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          Color32::From(c);
    }
  return out;
}

// The product in its own unit square (-0.5 .. 0.5 around its centre, y up); `px` is the size of one
// unit in pixels, for the edges.
Color Hero(LocalAdCreative::EProduct product, P q, float px, Color base, const LocalAdCreative& creative) {
  using E = LocalAdCreative::EProduct;
  // The shapes are painted on a copy of the background in call order, so a later one lies on top
  // of an earlier one.
  Color c = base;
  auto shape = [&](float d, Color fill) {
    // The rim reaches 2.5 pixels outside the edge and the fill starts 2.5 pixels inside, which
    // leaves a dark outline about 5 pixels wide at any picture size. At d = 0 the rim covers fully
    // and the fill not at all. The fill must come second, or the rim would hide it.
    Over(c, RIM, d * px - 2.5f);
    Over(c, fill, d * px + 2.5f);
  };
  switch (product) {
    case E::Plain:
      break;
    case E::Bottle: {
      // The smaller of two distances joins their shapes: here the body and the neck get one
      // outline, with no line between them.
      float body =
          std::min(RoundBox(q, {0, -0.18f}, {0.2f, 0.3f}, 0.12f), RoundBox(q, {0, 0.24f}, {0.075f, 0.2f}, 0.04f));
      shape(body, Color::FromRgb(0x7A3B12));
      Over(c, Color::FromRgb(0xA85A22), RoundBox(q, {-0.09f, -0.12f}, {0.035f, 0.22f}, 0.03f) * px,
           0.7f);  // the glass's shine
      shape(RoundBox(q, {0, -0.16f}, {0.205f, 0.12f}, 0.02f), Color::FromRgb(0xF7E8C4));
      Over(c, creative.accent, RoundBox(q, {0, -0.16f}, {0.205f, 0.035f}, 0.0f) * px);
      shape(RoundBox(q, {0, 0.45f}, {0.09f, 0.04f}, 0.02f), Color::FromRgb(0xC2452D));
      break;
    }
    case E::Can: {
      shape(RoundBox(q, {0, -0.05f}, {0.27f, 0.36f}, 0.05f), Color::FromRgb(0xB9BCC2));
      shape(RoundBox(q, {0, -0.05f}, {0.275f, 0.24f}, 0.01f), creative.accent);
      shape(Ellipse(q, {0, -0.05f}, {0.17f, 0.13f}), Color::FromRgb(0xF7E8C4));
      for (int i = 0; i < 3; ++i)
        Over(c, Color::FromRgb(0x7A3B12), Circle(q, {-0.06f + 0.06f * static_cast<float>(i), -0.06f}, 0.035f) * px);
      Over(c, Color::FromRgb(0x8C9096), RoundBox(q, {0, 0.27f}, {0.25f, 0.012f}, 0.0f) * px);
      break;
    }
    case E::Boot: {
      // The number passed to Polygon must match this list.
      const P boot[] = {{-0.2f, 0.45f},  {0.1f, 0.45f},    {0.12f, -0.12f}, {0.38f, -0.22f},
                        {0.45f, -0.38f}, {-0.12f, -0.38f}, {-0.22f, -0.25f}};
      shape(Polygon(q, boot, 7), Color::FromRgb(0x8B4A24));
      shape(RoundBox(q, {-0.17f, -0.4f}, {0.07f, 0.05f}, 0.01f), Color::FromRgb(0x4A2814));
      Over(c, Color::FromRgb(0xE0B070), (Segment(q, {-0.14f, 0.3f}, {-0.1f, -0.05f}) - 0.008f) * px);
      Over(c, Color::FromRgb(0xE0B070), (Segment(q, {0.0f, 0.3f}, {0.03f, -0.1f}) - 0.008f) * px);
      // The absolute distance to a circle less a thickness gives a ring: this one runs from radius
      // 0.05 to 0.09.
      float spur = std::fabs(Circle(q, {-0.33f, -0.3f}, 0.07f)) - 0.02f;
      shape(spur, Color::FromRgb(0xD9D9DE));
      break;
    }
    case E::Hat: {
      shape(Ellipse(q, {0, -0.18f}, {0.5f, 0.11f}), Color::FromRgb(0x9A6A3A));
      // The larger of one distance and the negative of another cuts the second shape out of the
      // first. The crown's top is at 0.3 and the ellipse reaches down to 0.26, which makes the
      // dent.
      float crown = std::max(RoundBox(q, {0, 0.06f}, {0.24f, 0.24f}, 0.12f), -Ellipse(q, {0, 0.32f}, {0.09f, 0.06f}));
      shape(crown, Color::FromRgb(0xA8743F));
      Over(c, Color::FromRgb(0x3B1F0E), RoundBox(q, {0, -0.08f}, {0.245f, 0.045f}, 0.0f) * px);
      Over(c, creative.accent, Circle(q, {0.13f, -0.08f}, 0.03f) * px);
      break;
    }
    case E::CoffeePot: {
      // Painted before the body, which then hides the part of the ring that runs into the pot.
      float handle = std::fabs(Circle(q, {-0.3f, -0.02f}, 0.16f)) - 0.04f;
      shape(handle, Color::FromRgb(0x2F6FA3));
      const P spout[] = {{0.18f, -0.1f}, {0.44f, 0.22f}, {0.38f, 0.26f}, {0.16f, 0.08f}};
      shape(Polygon(q, spout, 4), Color::FromRgb(0x2F6FA3));
      const P body[] = {{-0.28f, -0.42f}, {0.28f, -0.42f}, {0.18f, 0.24f}, {-0.18f, 0.24f}};
      shape(Polygon(q, body, 4), Color::FromRgb(0x2F6FA3));
      // Scatters the specks without random numbers: their centres stay within 0.16 of the middle
      // line and between y = -0.34 and 0.1, so they do not leave the body.
      for (int i = 0; i < 9; ++i) {
        float a = static_cast<float>(i) * 2.4f;
        Over(c, Color::FromRgb(0xEAF2F8),
             Circle(q, {0.16f * std::cos(a), -0.12f + 0.22f * std::sin(a * 1.7f)}, 0.018f) * px);
      }
      shape(Ellipse(q, {0, 0.27f}, {0.2f, 0.05f}), Color::FromRgb(0x245A86));
      shape(Circle(q, {0, 0.34f}, 0.05f), Color::FromRgb(0x1B1B1B));
      break;
    }
    case E::Horseshoe: {
      // A ring from radius 0.24 to 0.44, opened at the bottom by cutting a box out of it.
      float ring = std::fabs(Circle(q, {0, 0.02f}, 0.34f)) - 0.1f;
      float shoe = std::max(ring, -RoundBox(q, {0, -0.3f}, {0.2f, 0.2f}, 0.0f));
      shape(shoe, Color::FromRgb(0xD9A93B));
      for (int i = 0; i < 6; ++i) {
        // The nails sit at -30, 18, 66, 114, 162 and 210 degrees, symmetric about the top and
        // clear of the opening at 270.
        float a = (-30.0f + 48.0f * static_cast<float>(i)) * PI / 180.0f;
        Over(c, Color::FromRgb(0x5A3A10), Circle(q, P{std::cos(a), std::sin(a)} * 0.34f + P{0, 0.02f}, 0.025f) * px);
      }
      break;
    }
    case E::Badge: {
      // Twelve corners 30 degrees apart, the first straight up, alternating between radius 0.42
      // and 0.22: a star of six points.
      P pts[12];
      for (int i = 0; i < 12; ++i) {
        float a = PI / 2 + static_cast<float>(i) * PI / 6;
        float r = i % 2 == 0 ? 0.42f : 0.22f;
        pts[i] = {r * std::cos(a), r * std::sin(a)};
      }
      float star = Polygon(q, pts, 12);
      // The even corners are the outer tips; each gets a ball joined to the star.
      for (int i = 0; i < 12; i += 2) star = std::min(star, Circle(q, pts[i], 0.05f));
      shape(star, Color::FromRgb(0xE8C24A));
      shape(Circle(q, {0, 0}, 0.16f), Color::FromRgb(0xF6DC7A));
      Over(c, Color::FromRgb(0x8A6418), (std::fabs(Circle(q, {0, 0}, 0.12f)) - 0.01f) * px);
      break;
    }
    case E::Harmonica: {
      shape(RoundBox(q, {0, 0}, {0.46f, 0.15f}, 0.04f), Color::FromRgb(0xC9CCD2));
      Over(c, Color::FromRgb(0x9A6A3A), RoundBox(q, {0, -0.02f}, {0.44f, 0.05f}, 0.0f) * px);
      // Ten holes from x = -0.36 to 0.36.
      for (int i = 0; i < 10; ++i)
        Over(c, Color::FromRgb(0x2A1408),
             RoundBox(q, {-0.36f + 0.08f * static_cast<float>(i), -0.02f}, {0.022f, 0.028f}, 0.01f) * px);
      Over(c, Color::FromRgb(0xF2F4F8), RoundBox(q, {0, 0.1f}, {0.4f, 0.012f}, 0.0f) * px, 0.8f);
      break;
    }
  }
  return c;
}

// The names a creatives file may use, compared exactly, upper and lower case included. Plain is
// left out, so a file cannot ask for it. The list must fill the array: a missing entry would be a
// null name that Parse compares against.
const std::array<std::pair<const char*, LocalAdCreative::EProduct>, LocalAdCreative::PRODUCT_COUNT> PRODUCT_NAMES{{
    {"Bottle", LocalAdCreative::EProduct::Bottle},
    {"Can", LocalAdCreative::EProduct::Can},
    {"Boot", LocalAdCreative::EProduct::Boot},
    {"Hat", LocalAdCreative::EProduct::Hat},
    {"CoffeePot", LocalAdCreative::EProduct::CoffeePot},
    {"Horseshoe", LocalAdCreative::EProduct::Horseshoe},
    {"Badge", LocalAdCreative::EProduct::Badge},
    {"Harmonica", LocalAdCreative::EProduct::Harmonica},
}};

// "#RRGGBB"; none when the text is not one.
std::optional<Color> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char h = text[i];
    // Digits of both cases count; -1 marks any other character.
    int digit = h >= '0' && h <= '9'   ? h - '0'
                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up by four bits, so "#1A2B3C" ends as 0x1A2B3C, red in the
    // highest byte.
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  return Color::FromRgb(rgb);
}

// The creatives of a document, or the reason it is not one.
std::vector<LocalAdCreative> Parse(const std::string& text, std::string& error) {
  // The last argument turns exceptions off; broken text comes back as a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return {};
  }
  // The order of the tests matters: looking up a key is only valid on an object, and the type is
  // read once the key is known to be there. Refusing an empty list here means that an empty result
  // stands for failure, which Load relies on.
  if (!j.is_object() || !j.contains("creatives") || !j["creatives"].is_array() || j["creatives"].empty()) {
    error = "no list of creatives";
    return {};
  }
  std::vector<LocalAdCreative> creatives;
  for (const nlohmann::json& entry : j["creatives"]) {
    // Entries are numbered from 0; the size is the current index because each earlier entry was
    // added. One bad entry rejects the whole list.
    const std::string at = fmt::format("creative {}", creatives.size());
    if (!entry.is_object()) {
      error = at + " is not an object";
      return {};
    }
    LocalAdCreative c;
    // Pairs each required key with the field it fills, so the three texts share one check.
    for (auto [key, field] : {std::pair{"advertiser", &c.advertiser}, {"slogan", &c.slogan}, {"action", &c.action}}) {
      if (!entry.contains(key) || !entry[key].is_string()) {
        error = fmt::format("{} has no text \"{}\"", at, key);
        return {};
      }
      *field = entry[key].get<std::string>();
    }
    // A missing product, or one that is not text, takes the same path as an unknown name.
    const std::string product =
        entry.contains("product") && entry["product"].is_string() ? entry["product"].get<std::string>() : "";
    auto named =
        std::find_if(PRODUCT_NAMES.begin(), PRODUCT_NAMES.end(), [&](const auto& n) { return product == n.first; });
    if (named == PRODUCT_NAMES.end()) {
      error = fmt::format("{} has no product the posters can paint (\"{}\")", at, product);
      return {};
    }
    c.product = named->second;
    std::optional<Color> accent = entry.contains("accent") && entry["accent"].is_string()
                                      ? ParseColor(entry["accent"].get<std::string>())
                                      : std::nullopt;
    if (!accent) {
      error = at + " has no accent colour \"#RRGGBB\"";
      return {};
    }
    c.accent = *accent;
    creatives.push_back(std::move(c));
  }
  return creatives;
}

}  // namespace

LocalAdCreative LocalAdCreative::Plain() {
  LocalAdCreative c;
  c.advertiser = "Advertisement";
  c.action = "OPEN";
  c.product = EProduct::Plain;
  c.accent = Color::FromRgb(0x6B7280);
  return c;
}

std::vector<LocalAdCreative> LocalAdCreative::Load(const std::filesystem::path& file) {
  std::string error;
  std::vector<LocalAdCreative> creatives;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
  } else {
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
      error = "cannot be read";
    else
      creatives = Parse(text.str(), error);
  }
  // Reached with an empty list for a file that cannot be opened, read or parsed, and `error` then
  // says which.
  if (creatives.empty()) {
    Log::Error("local ad creatives {}: {}; the ads are plain", file.string(), error);
    creatives.push_back(Plain());
  }
  return creatives;
}

// Reads the file on the first call and again only when the asset root has changed, so an edit
// under the same path is not noticed. The plain fallback is kept the same way, which avoids a new
// attempt and log line per call. A reference to an element must not be held across a change of
// root, as the list is replaced.
const std::vector<LocalAdCreative>& LocalAdCreative::All() {
  static std::filesystem::path readFrom;
  static std::vector<LocalAdCreative> creatives;
  std::filesystem::path file = Assets::Root() / FILE;
  if (creatives.empty() || file != readFrom) {
    creatives = Load(file);
    // Moved only after Load has used the path.
    readFrom = std::move(file);
  }
  return creatives;
}

LocalAdCreative LocalAdCreative::ForPicture(std::uint32_t picture) { return ForPicture(picture, All()); }

LocalAdCreative LocalAdCreative::ForPicture(std::uint32_t picture, const std::vector<LocalAdCreative>& creatives) {
  if (creatives.empty()) return Plain();
  const auto count = static_cast<std::uint32_t>(creatives.size());
  // A copy, so the palette and ink set below do not change the shared list.
  LocalAdCreative c = creatives[picture % count];
  // The palette moves on after one full round of the list. With 8 creatives, picture 19 takes
  // creative 19 % 8 = 3 and palette 19 / 8 = 2.
  c.palette = static_cast<int>((picture / count) % PALETTE_COUNT);
  c.ink = c.palette == 0 ? Color::FromRgb(0x3B1F0E) : Color::FromRgb(0xFFF6DF);
  return c;
}

std::vector<Color32> LocalAdCreative::Paint(std::uint32_t picture, int width, int height) {
  return Paint(picture, ForPicture(picture), width, height);
}

std::vector<Color32> LocalAdCreative::Paint(std::uint32_t picture, const LocalAdCreative& creative, int width,
                                            int height) {
  // A size below 1 is raised to 1, so the result holds at least one pixel and the divisions by the
  // size are valid.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (creative.product == EProduct::Plain) return PaintPlain(creative, width, height);
  // `creative.palette` must be a valid index of PALETTES, as ForPicture leaves it.
  const Palette& pal = PALETTES[static_cast<std::size_t>(creative.palette)];
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // Chooses the layout: 320 by 50 is a banner, while 600 by 300, exactly twice as wide as high, is
  // still a poster.
  const bool wide = w > 2.0f * h;
  const float s = std::min(w, h);
  // The hero: left end of a banner, lower middle of a poster.
  const P heroAt = wide ? P{h * 0.62f, h * 0.5f} : P{w * 0.5f, h * 0.4f};
  const float heroSize = wide ? h * 0.86f : s * 0.56f;
  const float horizon = wide ? h * 0.32f : h * 0.3f;
  const P sunAt = wide ? P{w * 0.82f, h * 0.62f} : P{w * pal.sunAt.x, h * pal.sunAt.y};
  const float sunRadius = (wide ? 0.3f : pal.sunRadius) * s;

  // The skyline: mesas with flat tops across the picture, two rows.
  Draws draws{picture * 2654435761u + 12345u};
  // `half` is half the width of the flat top; the foot is wider by `slope` on either side.
  struct Mesa {
    float x, half, top, slope;
  };
  std::vector<Mesa> far, near;
  // Braced lists are evaluated from left to right, so the draws happen in a fixed order. Adding,
  // removing or moving one changes the scenery that follows it in all pictures.
  for (int i = 0; i < 5; ++i)
    far.push_back(
        {draws.Next() * w, (0.06f + 0.1f * draws.Next()) * w, horizon + (0.08f + 0.14f * draws.Next()) * s, 0.04f * s});
  for (int i = 0; i < 3; ++i)
    near.push_back(
        {draws.Next() * w, (0.05f + 0.08f * draws.Next()) * w, horizon + (0.05f + 0.1f * draws.Next()) * s, 0.03f * s});
  struct Cactus {
    // The point is the foot of the trunk; it lies between 0.3 and 0.9 of the horizon's height, so
    // on the sand.
    float x, y, size;
  };
  std::vector<Cactus> cacti;
  for (int i = 0; i < 3; ++i)
    cacti.push_back({draws.Next() * w, horizon * (0.3f + 0.6f * draws.Next()), (0.05f + 0.05f * draws.Next()) * s});
  const float starSeed = draws.Next() * 100.0f;

  auto mesaDistance = [](const std::vector<Mesa>& mesas, P p, float ground) {
    float d = 1e9f;
    for (const Mesa& m : mesas) {
      // The foot goes 2 pixels below the horizon, so that the sand painted later covers it and no
      // gap shows.
      const P pts[] = {{m.x - m.half - m.slope, ground - 2.0f},
                       {m.x - m.half, m.top},
                       {m.x + m.half, m.top},
                       {m.x + m.half + m.slope, ground - 2.0f}};
      d = std::min(d, Polygon(p, pts, 4));
    }
    return d;
  };

  // Rows run from the bottom of the picture upwards, as y does in all the shapes.
  std::vector<Color32> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const P p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      // Sky.
      float t = Clamp01((p.y - horizon) / std::max(h - horizon, 1.0f));
      Color c = Mix(pal.skyHorizon, pal.skyTop, std::pow(t, 0.8f));
      if (pal.stars && p.y > horizon) {
        float n = std::sin(p.x * 12.9898f / s * 40.0f + p.y * 78.233f / s * 40.0f + starSeed) * 43758.5453f;
        // Only the top 0.4 percent of the noise range becomes a star, fainter towards the horizon
        // where `t` nears 0.
        if (n - std::floor(n) > 0.996f) c = Mix(c, Color::FromRgb(0xFFFFFF), 0.8f * t);
      }
      // The sunburst around the hero.
      P r = p - heroAt;
      float angle = std::atan2(r.y, r.x);
      float ray = std::sin(angle * 14.0f);
      float fade = Clamp01(1.0f - Len(r) / (1.3f * std::max(w, h)));
      // The sine is positive in 14 sectors around the hero, which gives 14 rays. The factor 4
      // makes them reach full strength quickly, so their edges are soft but narrow.
      if (ray > 0.0f) c = Mix(c, pal.ray, 0.13f * fade * Clamp01(ray * 4.0f));
      // The sun and its glow.
      float sun = Circle(p, sunAt, sunRadius);
      // The glow ends 1.6 radii outside the disc; the disc itself is painted after it.
      c = Mix(c, pal.sun, 0.35f * Clamp01(1.0f - sun / (sunRadius * 1.6f)) * Clamp01(1.0f - sun / s));
      Over(c, pal.sun, sun);
      // Mesas, far then near, then the sand.
      Over(c, pal.farMesa, mesaDistance(far, p, horizon));
      Over(c, pal.nearMesa, mesaDistance(near, p, horizon));
      // One row more than the sand needs, so that Over can blend its edge with what lies behind.
      if (p.y < horizon + 1.0f) {
        float g = Clamp01(p.y / std::max(horizon, 1.0f));
        Color sand = Mix(pal.sandDark, pal.sand, g);
        Over(c, sand, p.y - horizon);
        // Ripples of the dunes.
        float ripple = std::sin(p.x / s * 9.0f + p.y / s * 60.0f);
        if (ripple > 0.92f) c = Mix(c, pal.sandDark, 0.35f);
      }
      for (const Cactus& k : cacti) {
        // Trunk, two arms and the two bars that join them, merged into one shape.
        float d = std::min(
            {RoundBox(p, {k.x, k.y + k.size * 0.9f}, {k.size * 0.18f, k.size * 0.9f}, k.size * 0.18f),
             RoundBox(p, {k.x - k.size * 0.38f, k.y + k.size * 1.0f}, {k.size * 0.13f, k.size * 0.4f}, k.size * 0.13f),
             RoundBox(p, {k.x + k.size * 0.38f, k.y + k.size * 1.25f}, {k.size * 0.13f, k.size * 0.35f},
                      k.size * 0.13f),
             RoundBox(p, {k.x - k.size * 0.2f, k.y + k.size * 0.75f}, {k.size * 0.25f, k.size * 0.1f}, 0),
             RoundBox(p, {k.x + k.size * 0.2f, k.y + k.size * 0.95f}, {k.size * 0.25f, k.size * 0.1f}, 0)});
        Over(c, Mix(Color::FromRgb(0x3F6E2C), pal.nearMesa, creative.palette == 2 ? 0.6f : 0.15f), d);
      }
      // The hero's shadow on the sand, then the hero.
      Over(c, Mix(pal.sandDark, RIM, 0.4f),
           Ellipse(p, {heroAt.x, heroAt.y - heroSize * 0.42f}, {heroSize * 0.42f, heroSize * 0.07f}), 0.55f);
      // From pixels to the product's units; `heroSize` goes along to turn distances back into
      // pixels.
      P q{(p.x - heroAt.x) / heroSize, (p.y - heroAt.y) / heroSize};
      // Skips the costly product for pixels well away from it. A shape drawn past 0.6 units would
      // be cut off straight.
      if (std::fabs(q.x) < 0.6f && std::fabs(q.y) < 0.6f) c = Hero(creative.product, q, heroSize, c, creative);
      // A poster's frame and a touch of vignette.
      float edge = std::min({p.x, p.y, w - p.x, h - p.y});
      float frame = std::max(2.0f, s * 0.012f);
      // Darkens by up to 22 percent at the border, fading out at 18 percent of the shorter side.
      // The frame comes after it and goes over it.
      c = Mix(c, RIM, 0.22f * Clamp01(1.0f - edge / (s * 0.18f)));
      if (edge < frame) c = Mix(c, RIM, 0.85f);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          Color32::From(c);
    }
  }
  return out;
}

}  // namespace engine
