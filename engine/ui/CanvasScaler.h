#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

// How big a canvas's units are on the screen. With ScaleWithScreenSize the canvas is laid out at
// the reference resolution and scaled to the screen, matching its width (0), its height (1) or a
// blend between (in log space, so that 0.5 treats a screen twice as wide like one half as tall):
// a 540 x 960 window and a 1080 x 2400 phone then show the same layout. ConstantPixelSize uses
// one unit per pixel times the scale factor.
class CanvasScaler : public Component {
  HN_TYPE(CanvasScaler, Component)

  enum class EScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  EScaleMode GetScaleMode() const { return _scaleMode; }
  void SetScaleMode(EScaleMode m) { _scaleMode = m; }
  Vector2 GetReferenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(Vector2 r) { _referenceResolution = r; }
  float GetMatchWidthOrHeight() const { return _matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
  float GetScaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float s) { _scaleFactor = s; }

  // Screen pixels per canvas unit on a screen of that size.
  float ScaleFor(Vector2 screen) const;

  void Fields(FieldVisitor& v) override;

 private:
  EScaleMode _scaleMode = EScaleMode::ScaleWithScreenSize;
  Vector2 _referenceResolution{1080, 1920};
  float _matchWidthOrHeight = 0.5f;
  float _scaleFactor = 1.0f;
};

}  // namespace engine
