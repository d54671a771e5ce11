/*
 * Turns an image's settings into the quads and polygons its canvas draws, and answers whether a
 * touch lands on a visible part of the sprite. Setters only store a changed value and mark the
 * vertices dirty; PopulateMesh later picks one builder by image type, so several changes before a
 * draw cost one rebuild. The plain, sliced and tiled builders emit axis-aligned quads, while
 * radial fills cut wedges out of a unit square and map them onto the rectangle and the sprite's
 * UVs alike. Without a sprite the builders fall back to the full 0..1 UV range.
 */
#include "engine/ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/AssetCache.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteTiling.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Room to spare: a cut adds at most one point to a convex polygon, so the square's four corners
// become at most six after the two cuts in Wedge.
constexpr int MAX_POINTS = 16;

// A convex polygon in the unit square of the rectangle (0, 0 its bottom-left, 1, 1 its top-right).
struct Polygon {
  Vector2 p[MAX_POINTS];
  int n = 0;
};

// Keeps the part where dot(normal, t - origin) >= 0.
Polygon Clip(const Polygon& in, Vector2 origin, Vector2 normal) {
  Polygon out;
  for (int i = 0; i < in.n; ++i) {
    // The index wraps so that the closing edge, from the last point back to the first, is cut too.
    Vector2 a = in.p[i], b = in.p[(i + 1) % in.n];
    float da = Vector2::Dot(normal, a - origin), db = Vector2::Dot(normal, b - origin);
    if (da >= 0 && out.n < MAX_POINTS) out.p[out.n++] = a;
    // The signs differ here, so da - db cannot be zero. With da = 1 and db = -3 the crossing lies
    // 0.25 of the way from a to b.
    if ((da >= 0) != (db >= 0) && out.n < MAX_POINTS) out.p[out.n++] = Vector2::LerpUnclamped(a, b, da / (da - db));
  }
  return out;
}

// The corners run clockwise from the bottom-left, and Clip preserves that order, so every wedge
// winds the same way.
Polygon UnitSquare() {
  Polygon q;
  q.p[0] = {0, 0};
  q.p[1] = {0, 1};
  q.p[2] = {1, 1};
  q.p[3] = {1, 0};
  q.n = 4;
  return q;
}

Vector2 Direction(float degrees) {
  float r = degrees * Mathf::DEG2RAD;
  return {std::cos(r), std::sin(r)};
}

// The wedge from `start` turning by `sweep` degrees (positive: counter-clockwise), at most 180.
Polygon Wedge(Vector2 center, float start, float sweep) {
  float sign = sweep >= 0 ? 1.0f : -1.0f;
  Vector2 d0 = Direction(start), d1 = Direction(start + sweep);
  // Left of d0 (for a counter-clockwise turn) and right of d1.
  Polygon w = Clip(UnitSquare(), center, Vector2::Perpendicular(d0) * sign);
  // At a half turn d1 points opposite d0 and this cut would repeat the first one. Beyond 180
  // degrees two half-planes can no longer describe the wedge, which is why AddFilled splits larger
  // sweeps.
  if (std::fabs(sweep) < 180.0f) w = Clip(w, center, Vector2::Perpendicular(d1) * -sign);
  return w;
}

// The same fractions place a point in the rectangle and in the UVs, so the picture stays put while
// the wedge grows. Angles are measured in the unit square: on a wide rectangle a 45 degree cut
// from a corner still follows the diagonal.
void Emit(UiMesh& mesh, const Polygon& poly, const Rect& rect, const Rect& uv, Color32 color) {
  Vector2 points[MAX_POINTS], uvs[MAX_POINTS];
  for (int i = 0; i < poly.n; ++i) {
    points[i] = rect.Position() + Vector2::Scale(poly.p[i], rect.Size());
    uvs[i] = uv.Position() + Vector2::Scale(poly.p[i], uv.Size());
  }
  mesh.AddConvex(points, uvs, poly.n, color);
}

}  // namespace

void Image::SetSprite(AssetRef<Sprite> sprite) {
  if (sprite == _sprite) return;
  _sprite = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetSprite(std::string_view path) {
  SpriteAtlas::Register();
  // Compares completed paths first, so asking again for the current sprite neither loads nor
  // rebuilds.
  if (AssetCache::Complete<Sprite>(path) == _sprite.Path()) return;
  SetSprite(path.empty() ? AssetRef<Sprite>()
                         : AssetRef<Sprite>::Load(path, fmt::format("Image on \"{}\", field \"_sprite\"", GetName())));
}

void Image::SetImageType(EType t) {
  if (t == _type) return;
  _type = t;
  SetVerticesDirty();
}
void Image::SetFillMethod(EFillMethod m) {
  if (m == _fillMethod) return;
  _fillMethod = m;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
  if (origin == _fillOrigin) return;
  _fillOrigin = origin;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool cw) {
  if (cw == _fillClockwise) return;
  _fillClockwise = cw;
  SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
  // A clamp passes NaN through: a value that is no number at all leaves the fill as it is.
  if (!std::isfinite(amount)) return;
  // Clamping comes before the comparison, so setting 1.3 on a full image counts as no change and
  // causes no rebuild.
  amount = Mathf::Clamp01(amount);
  if (amount == _fillAmount) return;
  _fillAmount = amount;
  SetVerticesDirty();
}
void Image::SetFillCenter(bool on) {
  if (on == _fillCenter) return;
  _fillCenter = on;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
  if (on == _preserveAspect) return;
  _preserveAspect = on;
  SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
  // Sizes are divided by this value, so zero and negative inputs are raised to 0.01.
  m = std::max(m, 0.01f);
  if (m == _pixelsPerUnitMultiplier) return;
  _pixelsPerUnitMultiplier = m;
  SetVerticesDirty();
}

std::shared_ptr<Texture> Image::MainTexture() const {
  const Sprite* s = ActiveSprite();
  return s ? s->texture : nullptr;
}

Vector2 Image::NativeSize() const {
  const Sprite* s = ActiveSprite();
  if (!s) return {};
  // At 100 pixels per unit and a multiplier of 1 the sprite's size is returned unchanged; at 200
  // pixels per unit it is halved.
  return s->Size() * (100.0f / (s->pixelsPerUnit * _pixelsPerUnitMultiplier));
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint) const {
  const Sprite* s = ActiveSprite();
  if (_alphaHitTestMinimumThreshold <= 0.0f || !s || !s->texture) return true;
  RectTransform* rt = GetRectTransform();
  if (!rt) return true;
  Vector3 local = GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  Rect r = rt->GetRect();
  float u = r.width > 0 ? (local.x - r.x) / r.width : 0.0f, v = r.height > 0 ? (local.y - r.y) / r.height : 0.0f;
  // Scaling by width - 1 keeps the far edge inside the sprite's own part of the atlas: with x = 64
  // and width = 32, u = 1 reads column 95, not its neighbour's column 96.
  int px = static_cast<int>(s->rect.x + Mathf::Clamp01(u) * (s->rect.width - 1));
  int py = static_cast<int>(s->rect.y + Mathf::Clamp01(v) * (s->rect.height - 1));
  return s->texture->GetPixel(px, py).a >= _alphaHitTestMinimumThreshold;
}

Vector4 Image::BorderUnits(const Sprite& sprite, float multiplier) {
  float k = 100.0f / (sprite.pixelsPerUnit * std::max(multiplier, 0.01f));
  return sprite.border * k;
}

// Shrinks one side so the sprite's proportions fit inside `rect`, sharing the spare room out by
// the pivot. A 2:1 sprite in a 100 x 100 rectangle becomes 50 high, raised by 25 with a centred
// pivot and by 0 with a bottom one. Zero heights return `rect` before they can divide.
Rect Image::AspectRect(const Rect& rect, const Sprite* sprite) const {
  if (!_preserveAspect || !sprite || sprite->rect.height <= 0 || rect.height <= 0) return rect;
  float spriteAspect = sprite->rect.width / sprite->rect.height;
  float rectAspect = rect.width / rect.height;
  Vector2 pivot = GetRectTransform() ? GetRectTransform()->GetPivot() : Vector2{0.5f, 0.5f};
  Rect r = rect;
  if (spriteAspect > rectAspect) {
    float h = rect.width / spriteAspect;
    r.y += (rect.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = rect.height * spriteAspect;
    r.x += (rect.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::AddSliced(UiMesh& mesh, const Rect& rect, const Sprite* sprite, float multiplier, Color32 color,
                      bool fillCenter) {
  // Without borders there is no separate centre, so the whole quad is drawn whatever `fillCenter`
  // says.
  if (!sprite || !sprite->HasBorder()) {
    Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
    mesh.AddQuad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), color);
    return;
  }
  SpriteTiling::ForEachSlice(
      rect, BorderUnits(*sprite, multiplier), sprite->UvRect(), sprite->InnerUv(), fillCenter,
      [&](Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) { mesh.AddQuad(min, max, uvMin, uvMax, color); });
}

void Image::AddTiled(UiMesh& mesh, const Rect& rect, const Sprite* sprite, Color32 color) const {
  if (!sprite) {
    mesh.AddQuad(rect.Min(), rect.Max(), {0, 0}, {1, 1}, color);
    return;
  }
  Vector4 b = BorderUnits(*sprite, _pixelsPerUnitMultiplier);
  Rect inner(rect.x + b.x, rect.y + b.y, rect.width - b.x - b.z, rect.height - b.y - b.w);
  // The border check matters: for a borderless sprite AddSliced would lay a full stretched quad
  // under the tiles. Passing false leaves the centre open for them.
  if (sprite->HasBorder()) AddSliced(mesh, rect, sprite, _pixelsPerUnitMultiplier, color, false);
  // Borders that use up the rectangle leave no room for tiles, only the slices.
  if (inner.width <= 0 || inner.height <= 0) return;
  Vector4 iuv = sprite->InnerUv();
  float k = 100.0f / (sprite->pixelsPerUnit * _pixelsPerUnitMultiplier);
  // A tile is the sprite without its borders: 64 pixels wide with 8 on either side gives 48 units
  // at 100 pixels per unit and a multiplier of 1.
  float tileW = (sprite->rect.width - sprite->border.x - sprite->border.z) * k;
  float tileH = (sprite->rect.height - sprite->border.y - sprite->border.w) * k;
  SpriteTiling::ForEachTile(
      inner, tileW, tileH, iuv, 1e-4f,
      [&](Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) { mesh.AddQuad(min, max, uvMin, uvMax, color); });
}

void Image::AddFilled(UiMesh& mesh, const Rect& rect, const Sprite* sprite, Color32 color) const {
  if (_fillAmount <= 0.0f) return;
  Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
  float f = _fillAmount;
  if (_fillMethod == EFillMethod::Horizontal || _fillMethod == EFillMethod::Vertical) {
    // Rectangle and UVs are cut by the same fraction, so the sprite is uncovered rather than
    // squeezed. At 0.25 from the right, a 200 wide rectangle draws its last 50 units with the last
    // quarter of the UVs.
    Rect r = rect, u = uv;
    bool horizontal = _fillMethod == EFillMethod::Horizontal;
    bool fromMax = _fillOrigin == 1;
    if (horizontal) {
      r.width *= f;
      u.width *= f;
      if (fromMax) {
        r.x = rect.x + rect.width - r.width;
        u.x = uv.x + uv.width - u.width;
      }
    } else {
      r.height *= f;
      u.height *= f;
      if (fromMax) {
        r.y = rect.y + rect.height - r.height;
        u.y = uv.y + uv.height - u.height;
      }
    }
    mesh.AddQuad(r.Min(), r.Max(), u.Min(), u.Max(), color);
    return;
  }
  if (f >= 1.0f) {
    mesh.AddQuad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), color);
    return;
  }
  // The remainder of a negative number is negative in C++, so the second step brings any origin
  // into 0..3 before it indexes the tables below: -1 becomes 3 and 5 becomes 1.
  int origin = ((_fillOrigin % 4) + 4) % 4;
  float turn = _fillClockwise ? -1.0f : 1.0f;
  Vector2 center;
  float start = 0.0f, total = 360.0f;
  if (_fillMethod == EFillMethod::Radial90) {
    static constexpr Vector2 CORNERS[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    center = CORNERS[origin];
    total = 90.0f;
    // This is the clockwise starting edge; counter-clockwise starts at the other edge of the same
    // corner. For the bottom-left corner that is 90 degrees (up) turning down, or 0 degrees
    // (right) turning up.
    start = 90.0f - 90.0f * static_cast<float>(origin);
    if (!_fillClockwise) start -= 90.0f;
  } else if (_fillMethod == EFillMethod::Radial180) {
    static constexpr Vector2 EDGES[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    center = EDGES[origin];
    total = 180.0f;
    start = 180.0f - 90.0f * static_cast<float>(origin);
    if (!_fillClockwise) start -= 180.0f;
  } else {
    center = {0.5f, 0.5f};
    start = -90.0f + 90.0f * static_cast<float>(origin);
  }
  float sweep = total * f;
  if (sweep <= 180.0f) {
    Emit(mesh, Wedge(center, start, sweep * turn), rect, uv, color);
  } else {
    // Only Radial360 gets here. At 0.75 clockwise from the bottom, the sweep of 270 becomes a half
    // turn over the left side, then 90 degrees over the top-right quarter.
    Emit(mesh, Wedge(center, start, 180.0f * turn), rect, uv, color);
    Emit(mesh, Wedge(center, start + 180.0f * turn, (sweep - 180.0f) * turn), rect, uv, color);
  }
}

void Image::PopulateMesh(UiMesh& mesh, const Rect& rect) {
  const Sprite* sprite = ActiveSprite();
  // Only the graphic's own colour goes into the vertices. SetTint does not mark them dirty, so a
  // tint mixed in here would go stale.
  Color32 color = Color32::From(_color);
  switch (_type) {
    case EType::Simple: {
      Rect r = AspectRect(rect, sprite);
      Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
      mesh.AddQuad(r.Min(), r.Max(), uv.Min(), uv.Max(), color);
      break;
    }
    case EType::Sliced:
      AddSliced(mesh, rect, sprite, _pixelsPerUnitMultiplier, color, _fillCenter);
      break;
    case EType::Tiled:
      AddTiled(mesh, rect, sprite, color);
      break;
    case EType::Filled:
      // The aspect is applied before the fill, so the amount is a fraction of the picture as
      // drawn, not of the spare room around it.
      AddFilled(mesh, AspectRect(rect, sprite), sprite, color);
      break;
  }
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  SpriteAtlas::Register();
  v("_sprite", _sprite);
  v("_type", _type);
  v("_fillMethod", _fillMethod);
  v("_fillOrigin", _fillOrigin);
  v("_fillClockwise", _fillClockwise);
  v("_fillAmount", _fillAmount);
  v("_fillCenter", _fillCenter);
  v("_preserveAspect", _preserveAspect);
  v("_pixelsPerUnitMultiplier", _pixelsPerUnitMultiplier);
  v("_alphaHitTestMinimumThreshold", _alphaHitTestMinimumThreshold);
  // Reading writes the field directly, past SetFillAmount, so its range is enforced again here.
  if (v.IsReading()) _fillAmount = Mathf::Clamp01(_fillAmount);
}

}  // namespace engine
