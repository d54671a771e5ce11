/*
 * Draws the UI's sprites in software and packs them into one PNG with a JSON descriptor. A shape
 * is a function from a pixel's position to a signed distance; Coverage turns that distance into an
 * antialiased alpha, and Icon adds the dark rim. Build gives each cell's painter to its add
 * helper, which paints the canvas and records the cell's rectangle and borders together, so pixels
 * and descriptor agree. It then converts the float canvas to bytes, cuts off the rows below the
 * lowest cell and lists the records as JSON. Write encodes the PNG in memory before it writes the
 * two files.
 */
#include "app/assetgen/UiAtlasGenerator.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "app/assetgen/AssetFile.h"

namespace assetgen {

namespace {

constexpr float PI = 3.14159265f;

struct V {
  float x, y;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, float s) { return {a.x * s, a.y * s}; }
float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float Len(V a) { return std::sqrt(Dot(a, a)); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distances in pixels: negative inside.
float RoundBox(V p, V center, V half, float r) {
  // Folds the point into one quadrant and measures from the centre of that corner's arc. For the
  // panel (centre 64, half 60, r 36) the point (64, 4) gives q = (-24, 36), length 36, minus r =
  // 0: on the edge. The min term supplies the depth inside. An r equal to the smaller half size
  // gives round ends.
  V q{std::fabs(p.x - center.x) - half.x + r, std::fabs(p.y - center.y) - half.y + r};
  V m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Circle(V p, V c, float r) { return Len(p - c) - r; }
float Segment(V p, V a, V b) {
  V pa = p - a, ba = b - a;
  // The nearest point's place along the segment, clamped so that points past an end measure to
  // that end, which makes round caps. a and b must differ, or this divides 0 by 0.
  float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Len(pa - ba * h);
}
// A closed polygon (any shape): distance to its edges, negative inside (even-odd rule).
float Polygon(V p, const std::vector<V>& pts) {
  float d = 1e9f;
  bool inside = false;
  // j trails i and starts at the last point, so the outline closes without repeating its first
  // point.
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    d = std::min(d, Segment(p, pts[i], pts[j]));
    // Counts edges crossed by a ray going right from p; an odd count means inside. A level edge
    // fails the first test, so the division never meets a zero height.
    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}
float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }
// A ramp one pixel wide, centred on the edge: d = -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. It
// fits only distances measured in atlas pixels.
float Coverage(float d) { return Clamp01(0.5f - d); }

struct Rgba {
  float r, g, b, a;
};

// A SIZE by SIZE float image that starts fully transparent. Painting replaces pixels instead of
// blending, so cells must not overlap.
class Canvas {
 public:
  Canvas() : _px(static_cast<std::size_t>(UiAtlasGenerator::SIZE) * UiAtlasGenerator::SIZE, {0, 0, 0, 0}) {}
  // Paints every pixel of the cell (x, y, w, h: top-left origin) with f(local point).
  void Paint(int x0, int y0, int w, int h, const std::function<Rgba(V)>& f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Sampled at the pixel's centre, so a shape symmetric about 64 comes out symmetric in a
        // 128-pixel cell.
        V p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        // The index is not checked: the whole cell has to lie inside the SIZE by SIZE square.
        _px[static_cast<std::size_t>(y0 + y) * UiAtlasGenerator::SIZE + static_cast<std::size_t>(x0 + x)] = f(p);
      }
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(_px.size() * 4);
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (const Rgba& c : _px) {
      out.push_back(q(c.r));
      out.push_back(q(c.g));
      out.push_back(q(c.b));
      out.push_back(q(c.a));
    }
    return out;
  }

 private:
  std::vector<Rgba> _px;
};

// White shape with a dark warm rim of `rim` pixels, for icons that take a tint.
Rgba Icon(float d, float rim = 5.0f) {
  // The outer edge lies `rim` pixels outside the shape. At d = 3 outer is 1 and inner 0, which is
  // pure rim colour; at d = 0 inner is 0.5 and the colour is halfway to white.
  float outer = Coverage(d - rim), inner = Coverage(d);
  if (outer <= 0) return {0, 0, 0, 0};
  // The return above keeps this from dividing by zero. Alpha carries the outer coverage alone, so
  // the colour is not premultiplied.
  float k = inner / outer;
  return {0.24f + 0.76f * k, 0.14f + 0.86f * k, 0.08f + 0.92f * k, outer};
}

// A 128-pixel icon cell: 'size' is the design box (96 px) centred in it.
V Design(V p) { return p - V{16, 16}; }

float Heart(V p) {
  V q = Design(p);
  // At y = 44 the left circle's edge is at x = 30 - sqrt(22 * 22 - 8 * 8), about 9.5, so the
  // triangle's corner at 10 meets it almost flush; the right side mirrors this.
  float l = Circle(q, {30, 36}, 22), r = Circle(q, {66, 36}, 22);
  float tip = Polygon(q, {{10, 44}, {86, 44}, {48, 86}});
  return Union(Union(l, r), tip);
}
float Play(V p) {
  V q = Design(p);
  // Taking 4 off the distance grows the triangle by 4 pixels and rounds its corners.
  return Polygon(q, {{26, 14}, {26, 82}, {84, 48}}) - 4.0f;
}
float Pause(V p) {
  V q = Design(p);
  return Union(RoundBox(q, {32, 48}, {12, 34}, 6), RoundBox(q, {64, 48}, {12, 34}, 6));
}
float Home(V p) {
  V q = Design(p);
  float roof = Polygon(q, {{48, 8}, {90, 46}, {6, 46}}) - 2.0f;
  float body = RoundBox(q, {48, 64}, {28, 24}, 4);
  float door = RoundBox(q, {48, 76}, {9, 14}, 3);
  // The door is cut last, out of roof and body together. Inside it the distance turns positive
  // again, so Icon draws its rim along the door's edge too.
  return Subtract(Union(roof, body), door);
}
float Retry(V p) {
  V q = Design(p);
  V c{48, 50};
  // The absolute value turns the circle into a band: 8 pixels to either side of radius 30, so from
  // 22 to 38.
  float ring = std::fabs(Circle(q, c, 30)) - 8.0f;
  // A gap at the top right where the arrow head sits.
  float angle = std::atan2(q.y - c.y, q.x - c.x);  // y down: -pi/2 is up
  float gap = (angle > -PI * 0.5f && angle < -PI * 0.1f) ? 1e3f : 0.0f;
  float arrow = Polygon(q, {{46, 2}, {76, 20}, {46, 38}});
  // Inside the gap's angles the max with 1e3 pushes the ring far outside; elsewhere the max with
  // -1e3 leaves it alone. The arrow head is centred on y = 20, the ring's middle line at the top
  // (50 - 30).
  return Union(std::max(ring, gap > 0 ? 1e3f : -1e3f), arrow);
}
float Video(V p) {
  V q = Design(p);
  float body = RoundBox(q, {38, 48}, {30, 22}, 8);
  float lens = Polygon(q, {{66, 48}, {90, 28}, {90, 68}}) - 2.0f;
  return Union(body, lens);
}
float Star(V p, float cx = 48, float cy = 50, float ro = 46, float ri = 19) {
  V q = Design(p);
  std::vector<V> pts;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, starting straight up, alternate between the outer and inner
    // radius. Point 0 lands at (48, 4) with the default sizes.
    float a = -PI / 2 + static_cast<float>(i) * PI / 5;
    float r = i % 2 == 0 ? ro : ri;
    pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return Polygon(q, pts) - 2.0f;
}
float Gear(V p) {
  V q = Design(p);
  V c{48, 48};
  V d = q - c;
  float a = std::atan2(d.y, d.x);
  float teeth = std::cos(a * 8.0f);
  // The cosine has eight peaks per turn, one per tooth: above 0.3 the radius is 44, below -0.3 it
  // is 34, and between them it ramps, so 0 gives 39.
  float radius = 34.0f + (teeth > 0.3f ? 10.0f : teeth > -0.3f ? 10.0f * (teeth + 0.3f) / 0.6f : 0.0f);
  float outer = Len(d) - radius;
  return Subtract(outer, Circle(q, c, 13));
}
float Hand(V p) {
  V q = Design(p);
  float finger = RoundBox(q, {34, 30}, {9, 28}, 9);
  float palm = RoundBox(q, {52, 68}, {28, 24}, 12);
  float knuckles = Union(Circle(q, {52, 46}, 9), Union(Circle(q, {68, 48}, 9), Circle(q, {80, 52}, 8)));
  float thumb = RoundBox(q, {22, 66}, {8, 14}, 8);
  return Union(Union(finger, palm), Union(knuckles, thumb));
}

// A slash from the top left to the bottom right: the "off" look of a settings icon is the icon cut
// by a gap with the slash laid in it.
float Off(float shape, V p) {
  V q = Design(p);
  // The cut reaches 11 pixels from the line and the slash 5, leaving 6 on each side. A point there
  // is at most 3 from an edge, so Icon's 5-pixel rim fills the gap with dark.
  float gap = Segment(q, {8, 8}, {88, 88}) - 11.0f;
  float slash = Segment(q, {8, 8}, {88, 88}) - 5.0f;
  return Union(Subtract(shape, gap), slash);
}
float Music(V p) {
  V q = Design(p);
  float heads = Union(Circle(q, {30, 74}, 13), Circle(q, {70, 66}, 13));
  float stems = Union(RoundBox(q, {40, 46}, {3.5f, 28}, 2), RoundBox(q, {80, 38}, {3.5f, 28}, 2));
  float beam = Polygon(q, {{37, 14}, {84, 4}, {84, 20}, {37, 30}});
  return Union(Union(heads, stems), beam);
}
float Sound(V p) {
  V q = Design(p);
  float box = RoundBox(q, {22, 48}, {10, 13}, 3);
  float cone = Polygon(q, {{26, 36}, {54, 12}, {54, 84}, {26, 60}}) - 1.0f;
  V c{56, 48};
  V d = q - c;
  float a = std::atan2(d.y, d.x);
  // Keeps the parts of both rings within about 50 degrees of straight right, by the same max trick
  // as in Retry.
  float within = std::fabs(a) < PI * 0.28f ? -1e3f : 1e3f;
  float wave1 = std::max(std::fabs(Circle(q, c, 18)) - 4.0f, within);
  float wave2 = std::max(std::fabs(Circle(q, c, 33)) - 4.0f, within);
  return Union(Union(box, cone), Union(wave1, wave2));
}
float Vibrate(V p) {
  V q = Design(p);
  float body = Subtract(RoundBox(q, {48, 48}, {19, 34}, 7), RoundBox(q, {48, 45}, {12, 24}, 2));
  float button = Circle(q, {48, 75}, 3.5f);
  auto zig = [&](float x, float dir) {
    return Union(Union(Segment(q, {x, 28}, {x + 7 * dir, 38}), Segment(q, {x + 7 * dir, 38}, {x, 48})),
                 Union(Segment(q, {x, 48}, {x + 7 * dir, 58}), Segment(q, {x + 7 * dir, 58}, {x, 68}))) -
           3.0f;
  };
  return Union(Union(body, button), Union(zig(18, -1), zig(78, 1)));
}
float Close(V p) {
  V q = Design(p);
  return Union(Segment(q, {22, 22}, {74, 74}), Segment(q, {74, 22}, {22, 74})) - 9.0f;
}
float Check(V p) {
  V q = Design(p);
  return Union(Segment(q, {16, 50}, {38, 72}), Segment(q, {38, 72}, {80, 26})) - 9.0f;
}
float Cloud(V p) {
  V q = Design(p);
  float puffs = Union(Union(Circle(q, {30, 58}, 17), Circle(q, {52, 44}, 24)), Circle(q, {72, 58}, 16));
  return Union(puffs, RoundBox(q, {51, 64}, {22, 11}, 4));
}
float Dots(V p) {
  V q = Design(p);
  return Union(Union(Circle(q, {20, 48}, 10), Circle(q, {48, 48}, 10)), Circle(q, {76, 48}, 10));
}

struct Entry {
  std::string name;
  int x, y, w, h;
  int border[4];  // left, bottom, right, top
};

}  // namespace

// The cell positions of the named shapes are fixed by hand here; the icons flow through a grid of
// 128-pixel cells.
UiAtlasGenerator::Atlas UiAtlasGenerator::Build() {
  Canvas canvas;
  std::vector<Entry> entries;
  auto add = [&](std::string name, int x, int y, int w, int h, const std::function<Rgba(V)>& f, int l = 0, int b = 0,
                 int r = 0, int t = 0) {
    canvas.Paint(x, y, w, h, f);
    entries.push_back({std::move(name), x, y, w, h, {l, b, r, t}});
  };

  // Panel: a light face with a soft top highlight and a darker rim.
  add(
      "panel", 0, 0, 128, 128,
      [](V p) -> Rgba {
        // The box ends 4 pixels from the cell's edge and its corners curve over 36 more, so they
        // finish at 40, within the 48-pixel borders given below.
        float d = RoundBox(p, {64, 64}, {60, 60}, 36);
        float a = Coverage(d);
        float rim = Coverage(d + 7.0f);
        float shade = 0.80f + 0.20f * rim;
        float top = p.y < 40 ? 0.04f * (40 - p.y) / 40 : 0.0f;
        float v = std::min(1.0f, shade + top);
        return {v, v, v, a};
      },
      48, 48, 48, 48);
  // Button: a raised face over a darker lip at the bottom (y grows downwards here).
  add(
      "button", 128, 0, 128, 128,
      [](V p) -> Rgba {
        // The lip ends at y = 124 and the face at 114, which leaves 10 darker pixels showing. The
        // face's lower corners begin at 80, 48 pixels above the cell's end, so the bottom border
        // of 52 holds them.
        float lip = RoundBox(p, {64, 68}, {60, 56}, 34);
        float face = RoundBox(p, {64, 60}, {60, 54}, 34);
        float a = Coverage(lip);
        float f = Coverage(face);
        float gloss = p.y < 60 ? 0.08f * Clamp01((60 - p.y) / 40) : 0.0f;
        float v = 0.62f + (0.30f + gloss) * f + 0.08f * Coverage(face + 5.0f);
        return {std::min(v, 1.0f), std::min(v, 1.0f), std::min(v, 1.0f), a};
      },
      48, 52, 48, 44);
  // Round button.
  add("circle", 256, 0, 128, 128, [](V p) -> Rgba {
    float outer = Circle(p, {64, 66}, 60), face = Circle(p, {64, 60}, 56);
    float v = 0.62f + 0.34f * Coverage(face) + 0.04f * Coverage(face + 5.0f);
    return {v, v, v, Coverage(outer)};
  });
  // A bar with round ends (the track) and its fill with a highlight stripe.
  add(
      "bar", 384, 0, 128, 64,
      [](V p) -> Rgba {
        float d = RoundBox(p, {64, 32}, {62, 30}, 30);
        float inner = Coverage(d + 6.0f);
        float v = 0.35f + 0.65f * (1.0f - inner) * 0.0f + 0.25f * inner;
        return {v, v, v, Coverage(d)};
      },
      32, 30, 32, 30);
  add(
      "bar_fill", 384, 64, 128, 64,
      [](V p) -> Rgba {
        // The same outline as "bar", so the fill matches the track's round ends. The side borders
        // of 32 are the 2-pixel margin plus the radius of 30.
        float d = RoundBox(p, {64, 32}, {62, 30}, 30);
        float stripe = (p.y > 10 && p.y < 24) ? 0.18f : 0.0f;
        float bottom = p.y > 44 ? -0.14f * Clamp01((p.y - 44) / 16) : 0.0f;
        float v = std::min(1.0f, 0.86f + stripe + bottom);
        return {v, v, v, Coverage(d)};
      },
      32, 30, 32, 30);
  // A soft shadow to put under panels.
  add(
      "shadow", 0, 128, 128, 128,
      [](V p) -> Rgba {
        float d = RoundBox(p, {64, 64}, {40, 40}, 30);
        // Full strength from 10 pixels inside the box, fading to nothing 24 pixels outside it,
        // which is the cell's edge: 64 + 40 + 24 = 128. Squaring below softens the tail.
        float a = Clamp01(1.0f - (d + 10.0f) / 34.0f);
        return {0, 0, 0, a * a * 0.55f};
      },
      56, 56, 56, 56);
  // Plain white, for solid rectangles that batch with the rest.
  add(
      "white", 256, 384, 8, 8,
      [](V) -> Rgba {
        return {1, 1, 1, 1};
      },
      2, 2, 2, 2);

  // Starts one cell in, because the shadow holds the cell at (0, 128).
  int col = 128, row = 128;
  auto icon = [&](std::string name, float (*shape)(V)) {
    add(std::move(name), col, row, 128, 128, [shape](V p) { return Icon(shape(p)); });
    col += 128;
    if (col >= SIZE) {
      col = 0;
      row += 128;
    }
  };
  icon("heart", Heart);
  icon("play", Play);
  icon("pause", Pause);
  icon("home", Home);
  icon("retry", Retry);
  icon("video", Video);
  // The lambda supplies Star's default sizes, which a plain function pointer would not carry.
  icon("star", [](V p) { return Star(p); });
  icon("gear", Gear);
  icon("hand", Hand);
  // The settings icons, from row 512 on.
  col = 0;
  row = 512;
  icon("music", Music);
  icon("music_off", [](V p) { return Off(Music(p), p); });
  icon("sound", Sound);
  icon("sound_off", [](V p) { return Off(Sound(p), p); });
  icon("vibrate", Vibrate);
  icon("vibrate_off", [](V p) { return Off(Vibrate(p), p); });
  icon("close", Close);
  icon("check", Check);
  icon("cloud", Cloud);
  icon("dots", Dots);

  Atlas atlas;
  atlas.rgba = canvas.Bytes();
  for (const Entry& e : entries) atlas.height = std::max(atlas.height, e.y + e.h);
  // Rows run from the top, so shortening the buffer drops the empty rows at the bottom. The lowest
  // icons start at 640, which gives a height of 768.
  atlas.rgba.resize(static_cast<std::size_t>(SIZE) * static_cast<std::size_t>(atlas.height) * 4);
  nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
  for (const Entry& e : entries)
    sprites.push_back({{"name", e.name},
                       {"x", e.x},
                       {"y", e.y},
                       {"w", e.w},
                       {"h", e.h},
                       {"border", {e.border[0], e.border[1], e.border[2], e.border[3]}}});
  // The texture name has to match the file name used in Write.
  atlas.descriptor = {{"texture", "ui.png"}, {"pixelsPerUnit", 100}, {"sprites", sprites}};
  return atlas;
}

bool UiAtlasGenerator::Write(const std::filesystem::path& dir) {
  Atlas atlas = Build();
  std::filesystem::create_directories(dir);
  std::string png;
  auto append = [](void* into, void* data, int size) {
    static_cast<std::string*>(into)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, SIZE, atlas.height, 4, atlas.rgba.data(), SIZE * 4)) {
    std::fprintf(stderr, "highnoon-assets: cannot encode %s\n", (dir / "ui.png").string().c_str());
    return false;
  }
  // The descriptor is written only once the image has been, so a failed image write leaves the old
  // JSON alone.
  return WriteAsset(dir / "ui.png", png) && WriteAsset(dir / "ui.json", atlas.descriptor.dump(1) + "\n");
}

}  // namespace assetgen
