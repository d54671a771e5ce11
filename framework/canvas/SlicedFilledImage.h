#pragma once
#include <string>
#include <string_view>

#include "engine/core/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace framework {

// A nine-slice picture of which only a part shows, growing from one side: a bar with round ends
// goes from empty to full without squeezing its ends. Without borders it is a plain quad cut in
// proportion. The fill is clamped to 0..1; below 0.001 nothing is drawn.
class SlicedFilledImage : public engine::Graphic {
  HN_TYPE(SlicedFilledImage, engine::Graphic)

  enum class EFillDirection { Right = 0, Left = 1, Up = 2, Down = 3 };

  // Sprites are parts of their atlas, "ui/ui.json#bar_fill" (see engine::SpriteAtlas).
  const engine::AssetRef<engine::Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(engine::AssetRef<engine::Sprite> sprite);
  void SetSprite(std::string_view path);
  const engine::AssetRef<engine::Sprite>& GetOverrideSprite() const { return _overrideSprite; }
  void SetOverrideSprite(engine::AssetRef<engine::Sprite> sprite);
  // The override when set, else the sprite; nullptr for none or a missing one.
  const engine::Sprite* ActiveSprite() const;
  bool HasBorder() const;
  EFillDirection GetFillDirection() const { return _fillDirection; }
  void SetFillDirection(EFillDirection d);
  float GetFillAmount() const { return _fillAmount; }
  // Clamped to 0..1; an equal value, or one that is not finite, changes nothing.
  void SetFillAmount(float amount);
  bool GetFillCenter() const { return _fillCenter; }
  void SetFillCenter(bool on);
  float GetPixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float m);
  float GetAlphaHitTestMinimumThreshold() const { return _alphaHitTestMinimumThreshold; }
  void SetAlphaHitTestMinimumThreshold(float t) { _alphaHitTestMinimumThreshold = t; }
  // The active sprite's pixels per unit times the multiplier.
  float PixelsPerUnit() const;

  // Size queries of the layout: nothing below zero, the sprite's own size preferred, no flex.
  float MinWidth() const { return 0.0f; }
  float MinHeight() const { return 0.0f; }
  float PreferredWidth() const;
  float PreferredHeight() const;
  float FlexibleWidth() const { return -1.0f; }
  float FlexibleHeight() const { return -1.0f; }

  std::shared_ptr<engine::Texture> MainTexture() const override;
  bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;
  engine::Vector2 NativeSize() const override;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void PopulateMesh(engine::UiMesh& mesh, const engine::Rect& rect) override;

 private:
  engine::AssetRef<engine::Sprite> _sprite;
  EFillDirection _fillDirection = EFillDirection::Right;
  float _fillAmount = 1.0f;
  bool _fillCenter = true;
  float _pixelsPerUnitMultiplier = 1.0f;
  engine::AssetRef<engine::Sprite> _overrideSprite;
  float _alphaHitTestMinimumThreshold = 0.0f;
};

}  // namespace framework
