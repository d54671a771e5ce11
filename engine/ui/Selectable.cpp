/*
 * Keeps a control's pointer and interactable flags and turns them into a tint on its target
 * graphic. The pointer handlers and SetInteractable change the flags and call ApplyState, which
 * takes the state from CurrentState and either sets the tint at once or starts a fade. OnUpdate
 * carries the fade forward frame by frame, and compares the live state with _shown to catch
 * changes that arrived without a call.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

void ColorBlock::Fields(FieldVisitor& v) {
  v("normalColor", normalColor);
  v("highlightedColor", highlightedColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("colorMultiplier", colorMultiplier);
  v("fadeDuration", fadeDuration);
}

void Selectable::SetInteractable(bool on) {
  if (on == _interactable) return;
  _interactable = on;
  // Without this, a control switched off while held would come back as pressed when switched on
  // again.
  if (!on) _pressed = false;
  if (IsActiveAndEnabled()) ApplyState(false);
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetSceneObject()); }

// Disabled wins over the rest. A press shows only while the pointer is inside, so sliding off a
// held control shows normal and sliding back shows pressed again.
Selectable::EState Selectable::CurrentState() const {
  if (!IsInteractable()) return EState::Disabled;
  if (_pressed && _inside) return EState::Pressed;
  if (_inside) return EState::Highlighted;
  return EState::Normal;
}

void Selectable::OnCreate() {
  if (!_targetGraphic) _targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
  _pressed = false;
  _inside = false;
  _fading = false;
  if (Graphic* g = _targetGraphic.Get(); g && _transition == ETransition::ColorTint) g->SetTint(Color::White());
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _inside = true;
  ApplyState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  _inside = false;
  ApplyState(false);
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  _pressed = true;
  // A press also counts as being inside when no enter event came first; otherwise the state would
  // not become Pressed.
  _inside = true;
  ApplyState(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
  _pressed = false;
  ApplyState(false);
}

void Selectable::ApplyState(bool instant) {
  EState state = CurrentState();
  Graphic* g = _targetGraphic.Get();
  if (!g || _transition != ETransition::ColorTint) {
    // Recorded even when nothing is tinted, or OnUpdate would see a difference and call this again
    // every frame.
    _shown = state;
    return;
  }
  Color target;
  switch (state) {
    case EState::Normal:
      target = _colors.normalColor;
      break;
    case EState::Highlighted:
      target = _colors.highlightedColor;
      break;
    case EState::Pressed:
      target = _colors.pressedColor;
      break;
    case EState::Disabled:
      target = _colors.disabledColor;
      break;
  }
  target = target * _colors.colorMultiplier;
  _shown = state;
  if (instant || _colors.fadeDuration <= 0.0f) {
    g->SetTint(target);
    _fading = false;
    return;
  }
  // Starting from the current tint lets an interrupted fade change course without a jump.
  _fadeFrom = g->GetTint();
  _fadeTo = target;
  _fadeTime = 0.0f;
  _fading = true;
}

void Selectable::OnUpdate() {
  // A canvas group above may have changed what this control may do.
  if (CurrentState() != _shown) ApplyState(false);
  if (!_fading) return;
  Graphic* g = _targetGraphic.Get();
  if (!g) {
    _fading = false;
    return;
  }
  _fadeTime += Time::UnscaledDeltaTime();
  // With a fadeDuration of 0.1, 0.05 seconds gives t = 0.5. A duration set to zero during a fade
  // ends it on the next update.
  float t = _colors.fadeDuration > 0 ? _fadeTime / _colors.fadeDuration : 1.0f;
  if (t >= 1.0f) {
    g->SetTint(_fadeTo);
    _fading = false;
  } else {
    g->SetTint(Color::Lerp(_fadeFrom, _fadeTo, t));
  }
}

void Selectable::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_interactable", _interactable);
  v("_transition", _transition);
  v("_colors", _colors);
  v("_targetGraphic", _targetGraphic);
}

Graphic* Selectable::GetTargetGraphic() const { return _targetGraphic.Get(); }
void Selectable::SetTargetGraphic(Graphic* g) { _targetGraphic = Ref<Graphic>(g); }

}  // namespace engine
