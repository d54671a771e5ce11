/*
 * Turns a sprite and a fill amount into the quads of a bar or picture. The setters that shape the
 * mesh compare first and mark the vertices dirty only on a real change; PopulateMesh then reads
 * the fields anew and builds the geometry. Drawing, sizing and hit testing all take their sprite
 * from ActiveSprite, so an override affects them together. Fields loads and stores the same state
 * without going through the setters.
 */
#include "framework/canvas/SlicedFilledImage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/AssetCache.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace framework {

using engine::Rect;
using engine::Vector2;

void SlicedFilledImage::SetSprite(engine::AssetRef<engine::Sprite> sprite) {
  if (sprite == _sprite) return;
  _sprite = std::move(sprite);
  SetVerticesDirty();
}
void SlicedFilledImage::SetSprite(std::string_view path) {
  engine::SpriteAtlas::Register();
  // Compared by completed path before loading, so setting the same picture again neither loads nor
  // rebuilds.
  if (engine::AssetCache::Complete<engine::Sprite>(path) == _sprite.Path()) return;
  SetSprite(path.empty() ? engine::AssetRef<engine::Sprite>()
                         : engine::AssetRef<engine::Sprite>::Load(
                               path, fmt::format("SlicedFilledImage on \"{}\", field \"_sprite\"", GetName())));
}
void SlicedFilledImage::SetOverrideSprite(engine::AssetRef<engine::Sprite> sprite) {
  if (sprite == _overrideSprite) return;
  _overrideSprite = std::move(sprite);
  SetVerticesDirty();
}
const engine::Sprite* SlicedFilledImage::ActiveSprite() const {
  // The choice rests on the override's path, not on whether it loaded: an override with a path but
  // no sprite yields nullptr and does not fall back to `_sprite`.
  return _overrideSprite.Path().empty() ? _sprite.Get() : _overrideSprite.Get();
}
bool SlicedFilledImage::HasBorder() const {
  const engine::Sprite* s = ActiveSprite();
  return s && s->HasBorder();
}
void SlicedFilledImage::SetFillDirection(EFillDirection d) {
  if (d == _fillDirection) return;
  _fillDirection = d;
  SetVerticesDirty();
}
void SlicedFilledImage::SetFillAmount(float amount) {
  // A clamp passes NaN through: a value that is no number at all leaves the fill as it is.
  if (!std::isfinite(amount)) return;
  // Clamped before the comparison, so 1.5 on a full bar becomes 1 and causes no rebuild.
  amount = engine::Mathf::Clamp01(amount);
  if (amount == _fillAmount) return;
  _fillAmount = amount;
  SetVerticesDirty();
}
void SlicedFilledImage::SetFillCenter(bool on) {
  if (on == _fillCenter) return;
  _fillCenter = on;
  SetVerticesDirty();
}
void SlicedFilledImage::SetPixelsPerUnitMultiplier(float m) {
  // The floor keeps NativeSize from dividing by a zero or negative multiplier set here: 0 becomes
  // 0.01.
  m = std::max(m, 0.01f);
  if (m == _pixelsPerUnitMultiplier) return;
  _pixelsPerUnitMultiplier = m;
  SetVerticesDirty();
}

float SlicedFilledImage::PixelsPerUnit() const {
  const engine::Sprite* s = ActiveSprite();
  // 100 pixels per unit count as scale 1. A sprite with 200 and a multiplier of 1 gives 2, so a
  // size of 300 becomes a preferred width of 150.
  return (s ? s->pixelsPerUnit / 100.0f : 1.0f) * _pixelsPerUnitMultiplier;
}

engine::Vector2 SlicedFilledImage::NativeSize() const {
  const engine::Sprite* s = ActiveSprite();
  // Without a sprite the size is zero, and so are both preferred sizes.
  return s ? s->Size() / PixelsPerUnit() : Vector2{};
}
float SlicedFilledImage::PreferredWidth() const { return NativeSize().x; }
float SlicedFilledImage::PreferredHeight() const { return NativeSize().y; }

std::shared_ptr<engine::Texture> SlicedFilledImage::MainTexture() const {
  const engine::Sprite* s = ActiveSprite();
  return s ? s->texture : nullptr;
}

bool SlicedFilledImage::IsRaycastLocationValid(Vector2 screenPoint) const {
  const engine::Sprite* s = ActiveSprite();
  engine::RectTransform* rt = GetRectTransform();
  // With the default threshold of 0, or with nothing to sample, the pixel test is skipped and the
  // point is accepted.
  if (_alphaHitTestMinimumThreshold <= 0.0f || !s || !s->texture || !rt) return true;
  engine::Vector3 local = GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  Rect r = rt->GetRect();
  float u = r.width > 0 ? (local.x - r.x) / r.width : 0.0f, v = r.height > 0 ? (local.y - r.y) / r.height : 0.0f;
  // Width minus one keeps the right edge on the sprite's last pixel: with x 10 and width 20, u = 1
  // gives 29, while 30 would already lie outside the sprite's part of the texture.
  int px = static_cast<int>(s->rect.x + engine::Mathf::Clamp01(u) * (s->rect.width - 1));
  int py = static_cast<int>(s->rect.y + engine::Mathf::Clamp01(v) * (s->rect.height - 1));
  return s->texture->GetPixel(px, py).a >= _alphaHitTestMinimumThreshold;
}

void SlicedFilledImage::PopulateMesh(engine::UiMesh& mesh, const Rect& rect) {
  if (_fillAmount < 0.001f) return;
  const engine::Sprite* sprite = ActiveSprite();
  engine::Color32 color = engine::Color32::From(_color);
  // The visible part of the rectangle, from the fill's start side.
  Rect fill = rect;
  // Right and Up keep the rectangle's origin; Left and Down move it so that the opposite edge
  // stays put. For x 0, width 200 and fill 0.25, Right shows 0 to 50 and Left shows 150 to 200.
  switch (_fillDirection) {
    case EFillDirection::Right:
      fill.width = rect.width * _fillAmount;
      break;
    case EFillDirection::Left:
      fill.width = rect.width * _fillAmount;
      fill.x = rect.x + rect.width - fill.width;
      break;
    case EFillDirection::Up:
      fill.height = rect.height * _fillAmount;
      break;
    case EFillDirection::Down:
      fill.height = rect.height * _fillAmount;
      fill.y = rect.y + rect.height - fill.height;
      break;
  }
  // Without a sprite the quad spans the full texture range and carries just the colour.
  Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
  // Grid lines per axis: four bound the three cells of a nine-slice, while a plain quad sets and
  // reads only the first two.
  float xs[4], ys[4], us[4], vs[4];
  int cells = 1;
  if (sprite && sprite->HasBorder()) {
    engine::Vector4 b = engine::Image::BorderUnits(*sprite, _pixelsPerUnitMultiplier);
    // Borders that do not fit are shrunk together: 30 + 30 in a width of 40 gives 2/3, so each
    // takes 20 and the middle has no width. The full rectangle is measured, not the fill, or the
    // ends would squeeze as the bar empties.
    float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1.0f;
    engine::Vector4 inner = sprite->InnerUv();
    float x[4] = {rect.x, rect.x + b.x * sx, rect.x + rect.width - b.z * sx, rect.x + rect.width};
    float y[4] = {rect.y, rect.y + b.y * sy, rect.y + rect.height - b.w * sy, rect.y + rect.height};
    // The texture lines stay unscaled, so a shrunken border still shows its whole piece of the
    // sprite.
    float u[4] = {uv.x, inner.x, inner.z, uv.x + uv.width};
    float v[4] = {uv.y, inner.y, inner.w, uv.y + uv.height};
    std::copy(x, x + 4, xs);
    std::copy(y, y + 4, ys);
    std::copy(u, u + 4, us);
    std::copy(v, v + 4, vs);
    cells = 3;
  } else {
    xs[0] = rect.x;
    xs[1] = rect.x + rect.width;
    ys[0] = rect.y;
    ys[1] = rect.y + rect.height;
    us[0] = uv.x;
    us[1] = uv.x + uv.width;
    vs[0] = uv.y;
    vs[1] = uv.y + uv.height;
  }
  // Each slice cut to the visible part, its texture coordinates cut in proportion.
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // Only a nine-slice has a centre to leave out; a plain quad is drawn whatever `_fillCenter`
      // says.
      if (cells == 3 && i == 1 && j == 1 && !_fillCenter) continue;
      float x0 = std::max(xs[i], fill.x), x1 = std::min(xs[i + 1], fill.x + fill.width);
      float y0 = std::max(ys[j], fill.y), y1 = std::min(ys[j + 1], fill.y + fill.height);
      // Drops slices wholly outside the fill and those that shrunken borders left without width or
      // height.
      if (x1 <= x0 || y1 <= y0) continue;
      auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
      float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
      // For a slice from 20 to 80 with the fill ending at 50, the end fraction is 30 / 60, so u1
      // lies halfway between the slice's texture lines and the picture is cut, not squeezed.
      float u0 = lerp(us[i], us[i + 1], w > 0 ? (x0 - xs[i]) / w : 0),
            u1 = lerp(us[i], us[i + 1], w > 0 ? (x1 - xs[i]) / w : 1);
      float v0 = lerp(vs[j], vs[j + 1], h > 0 ? (y0 - ys[j]) / h : 0),
            v1 = lerp(vs[j], vs[j + 1], h > 0 ? (y1 - ys[j]) / h : 1);
      mesh.AddQuad({x0, y0}, {x1, y1}, {u0, v0}, {u1, v1}, color);
    }
}

void SlicedFilledImage::Fields(engine::FieldVisitor& v) {
  Graphic::Fields(v);
  engine::SpriteAtlas::Register();
  v("_sprite", _sprite);
  v("_fillDirection", _fillDirection);
  v("_fillAmount", _fillAmount);
  v("_fillCenter", _fillCenter);
  v("_pixelsPerUnitMultiplier", _pixelsPerUnitMultiplier);
  v("_overrideSprite", _overrideSprite);
  v("_alphaHitTestMinimumThreshold", _alphaHitTestMinimumThreshold);
  // Reading writes the field directly, past SetFillAmount, so the range is restored here.
  if (v.IsReading()) _fillAmount = engine::Mathf::Clamp01(_fillAmount);
}

}  // namespace framework
