/*
 * Keeps a graphic's mesh in step with its colour and rectangle. Changes only raise a dirty flag;
 * Rebuild later refills the mesh through the virtual PopulateMesh, when the flag is up or the
 * rectangle's layout version differs from the one last built.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Graphic::SetColor(Color c) {
  if (c == _color) return;
  _color = c;
  SetVerticesDirty();
}

RectTransform* Graphic::GetRectTransform() const {
  if (RectTransform* rt = _rectTransform.Get()) return rt;
  // A miss is not remembered: with no RectTransform cached, the next call looks again.
  _rectTransform = Ref<RectTransform>(GetSceneObject().GetComponent<RectTransform>());
  return _rectTransform.Get();
}

Canvas* Graphic::GetCanvas() const {
  for (SceneObject* o = &GetSceneObject(); o; o = o->GetParent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Graphic::SetNativeSize() {
  Vector2 size = NativeSize();
  RectTransform* rt = GetRectTransform();
  if (!rt || size == Vector2::Zero()) return;
  rt->SetAnchorMax(rt->GetAnchorMin());
  rt->SetSizeDelta(size);
}

bool Graphic::Rebuild() {
  RectTransform* rt = GetRectTransform();
  // The dirty flag stays as it was, so a pending build happens once a RectTransform appears.
  if (!rt) return false;
  std::uint64_t layout = rt->LayoutVersion();
  if (!_verticesDirty && layout == _builtLayout) return false;
  _mesh.Clear();
  PopulateMesh(_mesh, rt->GetRect());
  _verticesDirty = false;
  _builtLayout = layout;
  UiSystem::Stats().meshRebuilds++;
  return true;
}

void Graphic::PopulateMesh(UiMesh& mesh, const Rect& rect) {
  mesh.AddQuad(rect.Min(), rect.Max(), {0, 0}, {1, 1}, Color32::From(_color));
}

void Graphic::OnEnable() {
  UiSystem::Install();
  UiSystem::MarkStructureChanged();
  SetVerticesDirty();
}

void Graphic::OnDisable() { UiSystem::MarkStructureChanged(); }

void Graphic::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_color", _color);
  v("_raycastTarget", _raycastTarget);
  // Reading writes the fields directly, past SetColor, so the mesh is marked stale here.
  if (v.IsReading()) SetVerticesDirty();
}

}  // namespace engine
