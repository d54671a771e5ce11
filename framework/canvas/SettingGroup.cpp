/*
 * Opens and closes a group of controls around a gear icon. OnStart records where the controls lie
 * when open, and from then on every change goes through Show, which either places everything at
 * once or builds one sequence that turns the icon and moves the controls together. Controls are
 * active but not interactable while they move; the end of the sequence enables or hides them.
 */
#include "framework/canvas/SettingGroup.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "framework/canvas/HelperCanvas.h"

namespace framework {

void SettingGroup::OnCreate() {
  // Taken before Show first turns the icon, as this is the angle it returns to on closing.
  if (engine::Graphic* icon = _settingIcon.Get()) _initLocalEulerAngles = icon->GetTransform().GetLocalEulerAngles();
}

void SettingGroup::OnStart() {
  // The open layout is the one the scene placed.
  _initWorldPositions.clear();
  for (const auto& s : _selectables) {
    engine::Selectable* control = s.Get();
    // An empty slot still gets an entry, so that positions and controls keep the same index.
    _initWorldPositions.push_back(control ? HelperCanvas::GetWorldPosition(control->GetTransform())
                                          : engine::Vector3::Zero());
  }
  // Closing moves the controls onto the gear, so it must come after their open positions are
  // recorded.
  Show(false, false);
  _isInit = true;
}

void SettingGroup::OnEnable() {
  // Before OnStart has run, closing here would move the controls first and the gear's position
  // would be recorded as their open one.
  if (_isInit) Show(false, false);
  if (engine::Button* button = _settingButton.Get())
    _clicked = button->OnClick().Subscribe(this, &SettingGroup::HandleClick);
}

void SettingGroup::OnDisable() { _clicked.Reset(); }

void SettingGroup::HandleClick() { Show(!_isShowing, true); }

void SettingGroup::ChangeState(bool isTween) { Show(!_isShowing, isTween); }

void SettingGroup::Show(bool isShow, bool isTween) {
  _isShowing = isShow;
  // Ends a move still under way, so that its completion can't hide or enable controls against the
  // new state.
  _sequence.Kill();
  for (const auto& s : _selectables)
    if (engine::Selectable* control = s.Get()) {
      control->SetInteractable(false);
      // Activated even when closing, so the controls stay visible on their way to the gear.
      control->GetSceneObject().SetActive(true);
    }
  engine::Graphic* icon = _settingIcon.Get();
  const engine::Vector3 gear = icon ? HelperCanvas::GetWorldPosition(icon->GetTransform()) : engine::Vector3::Zero();
  const engine::Vector3 angles = isShow ? _eulerAngle : _initLocalEulerAngles;
  auto target = [&](std::size_t i) {
    // A control without a recorded position, such as one shown before OnStart, opens at the gear.
    return isShow ? (i < _initWorldPositions.size() ? _initWorldPositions[i] : gear) : gear;
  };

  if (!isTween) {
    if (icon) icon->GetTransform().SetLocalEulerAngles(angles);
    for (std::size_t i = 0; i < _selectables.size(); ++i) {
      engine::Selectable* control = _selectables[i].Get();
      if (!control) continue;
      HelperCanvas::SetWorldPosition(control->GetTransform(), target(i));
      if (isShow)
        control->SetInteractable(true);
      else
        control->GetSceneObject().SetActive(false);
    }
    return;
  }

  engine::TweenEngine::Init();
  _sequence = engine::TweenEngine::CreateSequence();
  // The tween callbacks hold references and test them on each call, since the icon or a control
  // may be destroyed during the move.
  engine::Ref<engine::Graphic> iconRef = _settingIcon;
  engine::Tween turn = engine::TweenEngine::To(
      [iconRef] { return iconRef ? iconRef->GetTransform().GetLocalRotation() : engine::Quaternion::Identity(); },
      [iconRef](engine::Quaternion q) {
        if (iconRef) iconRef->GetTransform().SetLocalRotation(q);
      },
      engine::Quaternion::Euler(angles), _tweenDuration);
  _sequence.Append(turn);
  for (std::size_t i = 0; i < _selectables.size(); ++i) {
    engine::Ref<engine::Selectable> control = _selectables[i];
    if (!control) continue;
    // Joined to the icon's turn, so all moves run side by side and the whole takes one
    // `_tweenDuration`. Nothing resets the positions first: a tap halfway sends the controls back
    // from where they are.
    _sequence.Join(engine::TweenEngine::To(
        [control] { return control ? HelperCanvas::GetWorldPosition(control->GetTransform()) : engine::Vector3(); },
        [control](engine::Vector3 p) {
          if (control) HelperCanvas::SetWorldPosition(control->GetTransform(), p);
        },
        target(i), _tweenDuration));
  }
  // The completion works on its own copy of the list and the `isShow` of this call, not on members
  // that may have changed since.
  std::vector<engine::Ref<engine::Selectable>> controls = _selectables;
  // Links the sequence to this component's life: the check turns false once the component is gone.
  engine::Ref<SettingGroup> self(this);
  _sequence
      .OnComplete([controls, isShow] {
        for (const auto& c : controls)
          if (engine::Selectable* control = c.Get()) {
            if (isShow)
              control->SetInteractable(true);
            else
              control->GetSceneObject().SetActive(false);
          }
      })
      .SetLink([self] { return static_cast<bool>(self); });
}

void SettingGroup::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_tweenDuration", _tweenDuration);
  v("_settingButton", _settingButton);
  v("_settingIcon", _settingIcon);
  v("_eulerAngle", _eulerAngle);
  v("_selectables", _selectables);
}

}  // namespace framework
