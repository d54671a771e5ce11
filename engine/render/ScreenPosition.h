#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/render/EnabledRegistry.h"

namespace engine {

class ScreenBatch;

// Puts its object's label (the IScreenLabel on the same object, a UI text) on the screen: the point `_anchor`
// (fractions of the screen from the bottom-left) moved by `_offset` pixels is where the text's
// `_pivot` (fractions of the text's box) lands.
class ScreenPosition : public Component {
  HN_TYPE(ScreenPosition, Component)

  Vector2 GetAnchor() const { return _anchor; }
  void SetAnchor(Vector2 a) { _anchor = a; }
  Vector2 GetOffset() const { return _offset; }
  void SetOffset(Vector2 o) { _offset = o; }
  Vector2 GetPivot() const { return _pivot; }
  void SetPivot(Vector2 p) { _pivot = p; }
  // The point on a screen of that size.
  Vector2 ScreenPoint(int screenWidth, int screenHeight) const;

  // Adds the label of every enabled screen position whose object has an enabled Text.
  static void AddLabels(ScreenBatch& batch, int screenWidth, int screenHeight);

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector2 _anchor{0.5f, 0.5f};
  Vector2 _offset;
  Vector2 _pivot{0.5f, 0.5f};
  RegistrySlot _registry;
};

}  // namespace engine
