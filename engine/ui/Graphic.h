#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

// Something a canvas draws: a colour, a raycast-target flag (whether touches stop at it), and
// triangles in its rectangle's space, built again only when the graphic or its rectangle changed.
// It needs a RectTransform on its object and a Canvas above it to be drawn.
class Graphic : public Component {
  HN_TYPE(Graphic, Component)

  Color GetColor() const { return _color; }
  void SetColor(Color c);
  bool GetRaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }
  // The colour the selectable transitions lay over the graphic's own colour.
  Color GetTint() const { return _tint; }
  void SetTint(Color c) { _tint = c; }

  RectTransform* GetRectTransform() const;
  // The nearest canvas above (or on) this object.
  Canvas* GetCanvas() const;

  // The texture its triangles sample; none draws white.
  virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
  // Whether a touch at this screen point, already inside the rectangle, hits the graphic.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) const {
    (void)screenPoint;
    return true;
  }
  // The size the picture would have at its own pixel density (an image's sprite); zero when none.
  virtual Vector2 NativeSize() const { return {}; }
  void SetNativeSize();

  // The triangles change: rebuild them before the next draw.
  void SetVerticesDirty() { _verticesDirty = true; }
  // Brings the triangles up to date; true when they were built again.
  bool Rebuild();
  const UiMesh& Mesh() const { return _mesh; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Fills `mesh` for `rect` (the rectangle in the object's own space). By default: one quad of the
  // graphic's colour.
  virtual void PopulateMesh(UiMesh& mesh, const Rect& rect);

  Color _color = Color::White();
  bool _raycastTarget = true;

 private:
  Color _tint = Color::White();
  UiMesh _mesh;
  bool _verticesDirty = true;
  std::uint64_t _builtLayout = 0;
  mutable Ref<RectTransform> _rectTransform;
};

}  // namespace engine
