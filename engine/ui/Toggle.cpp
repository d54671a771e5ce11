/*
 * Switches on/off controls and keeps a group of them exclusive. Clicks and both public setters
 * meet in Set, which stores the flag, has the group turn the others off, repaints the graphic and
 * raises the event last. The group calls back into Set on those others, so switching one toggle on
 * can run another's handlers before its own.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
// Silences this toggle only: others that the group turns off as a result still raise their events.
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == _isOn) return;
  ToggleGroup* group = _group.Get();
  // The group keeps one on unless switching off is allowed.
  if (!on && group && group->IsActiveAndEnabled() && !group->GetAllowSwitchOff() && IsActiveAndEnabled()) return;
  // Stored before the group is told, so a handler run by the group already reads the new value.
  _isOn = on;
  if (on && group && group->IsActiveAndEnabled()) group->NotifyToggleOn(*this);
  ShowGraphic();
  if (notify) _onValueChanged.Raise(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = _group.Get()) old->Unregister(*this);
  _group = Ref<ToggleGroup>(group);
  if (group && IsActiveAndEnabled()) {
    group->Register(*this);
    if (_isOn) group->NotifyToggleOn(*this);
  }
}

void Toggle::SetGraphic(Graphic* g) {
  _graphic = Ref<Graphic>(g);
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = _graphic.Get()) {
    Color c = g->GetColor();
    // Only alpha is replaced, by 1 or 0, so the graphic keeps its tint but not a partial alpha of
    // its own.
    c.a = _isOn ? 1.0f : 0.0f;
    g->SetColor(c);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = _group.Get()) {
    g->Register(*this);
    if (_isOn) g->NotifyToggleOn(*this);
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = _group.Get()) g->Unregister(*this);
  Selectable::OnDisable();
}

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("_isOn", _isOn);
  v("_group", _group);
  v("_graphic", _graphic);
}

void ToggleGroup::Register(Toggle& toggle) {
  for (const auto& t : _toggles)
    if (t.Get() == &toggle) return;
  _toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // Empty references are swept out along with the toggle.
  std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
  // Walks a copy, because handlers run by SetIsOn may register or unregister toggles and so
  // invalidate iterators into the list.
  for (const auto& t : std::vector<Ref<Toggle>>(_toggles))
    if (Toggle* other = t.Get(); other && other != &toggle && other->GetIsOn()) {
      bool allow = _allowSwitchOff;
      // Set refuses to turn off an active toggle of a group that forbids it, so the rule is lifted
      // for this one call and then put back.
      _allowSwitchOff = true;
      other->SetIsOn(false);
      _allowSwitchOff = allow;
    }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->GetIsOn(); });
}

void ToggleGroup::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_allowSwitchOff", _allowSwitchOff);
}

ToggleGroup* Toggle::GetGroup() const { return _group.Get(); }
Graphic* Toggle::GetGraphic() const { return _graphic.Get(); }

}  // namespace engine
