#pragma once
#include <string>
#include <string_view>

#include "engine/core/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite on the canvas.
//   Simple   the sprite over the rectangle (keeping its aspect when asked)
//   Sliced   nine slices: the corners keep their size, the edges and the centre stretch
//   Tiled    the borders as sliced, the centre repeated at the sprite's own size
//   Filled   a part of the sprite: horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top),
//            radial 90 (pivot at corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right),
//            radial 180 (pivot at the middle of edge 0 bottom, 1 left, 2 top, 3 right),
//            radial 360 (pivot at the centre, starting towards edge 0 bottom, 1 right, 2 top,
//            3 left), clockwise or not; the fill amount is the part shown
// The sprite is a part of its atlas, "ui/ui.json#panel" (see SpriteAtlas); without one (or one
// that is missing, which its load reports naming the file, this image and the field) it draws a
// plain quad of its colour.
class Image : public Graphic {
  HN_TYPE(Image, Graphic)

  enum class EType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class EFillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  const AssetRef<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(AssetRef<Sprite> sprite);
  // The sprite at `path` ("ui/ui.json#panel"), loaded through the cache; "" for none.
  void SetSprite(std::string_view path);
  // The sprite itself, or nullptr for none or a missing one.
  const Sprite* ActiveSprite() const { return _sprite.Get(); }
  EType GetImageType() const { return _type; }
  void SetImageType(EType t);
  EFillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(EFillMethod m);
  int GetFillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin);
  bool GetFillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool cw);
  float GetFillAmount() const { return _fillAmount; }
  // Clamped to 0..1; an equal value, or one that is not finite, changes nothing.
  void SetFillAmount(float amount);
  bool GetFillCenter() const { return _fillCenter; }
  void SetFillCenter(bool on);
  bool GetPreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool on);
  float GetPixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float m);
  // A touch hits only where the sprite's alpha reaches this (0: everywhere in the rectangle).
  float GetAlphaHitTestMinimumThreshold() const { return _alphaHitTestMinimumThreshold; }
  void SetAlphaHitTestMinimumThreshold(float t) { _alphaHitTestMinimumThreshold = t; }

  std::shared_ptr<Texture> MainTexture() const override;
  bool IsRaycastLocationValid(Vector2 screenPoint) const override;
  Vector2 NativeSize() const override;

  void Fields(FieldVisitor& v) override;

  // The sprite's borders in UI units at this image's pixel density.
  static Vector4 BorderUnits(const Sprite& sprite, float multiplier);
  // Nine slices of `rect` (borders in units, shrunk in proportion where the rectangle is smaller
  // than two borders); the centre only when `fillCenter`.
  static void AddSliced(UiMesh& mesh, const Rect& rect, const Sprite* sprite, float multiplier, Color32 color,
                        bool fillCenter);

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect) override;

 private:
  Rect AspectRect(const Rect& rect, const Sprite* sprite) const;
  void AddTiled(UiMesh& mesh, const Rect& rect, const Sprite* sprite, Color32 color) const;
  void AddFilled(UiMesh& mesh, const Rect& rect, const Sprite* sprite, Color32 color) const;

  AssetRef<Sprite> _sprite;
  EType _type = EType::Simple;
  EFillMethod _fillMethod = EFillMethod::Radial360;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
  float _fillAmount = 1.0f;
  bool _fillCenter = true;
  bool _preserveAspect = false;
  float _pixelsPerUnitMultiplier = 1.0f;
  float _alphaHitTestMinimumThreshold = 0.0f;
};

}  // namespace engine
