#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Button;
class Graphic;
class Selectable;
}  // namespace engine

namespace framework {

// A gear that fans out its buttons: a tap on the gear turns it to `_eulerAngle` and moves every
// control of the group from the gear to where the scene placed it; another tap turns it back and
// gathers them into the gear, where they hide. Controls take taps only once fully open. The group
// is always closed right after it is enabled.
class SettingGroup : public engine::Component {
  HN_TYPE(SettingGroup, engine::Component)

  // Opens when closed, closes when open.
  void ChangeState(bool isTween = true);
  void Show(bool isShow, bool isTween = true);
  bool IsShowing() const { return _isShowing; }
  bool IsInit() const { return _isInit; }
  bool IsAnimating() const { return _sequence.IsActive(); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleClick();

  float _tweenDuration = 0.3f;
  engine::Ref<engine::Button> _settingButton;
  engine::Ref<engine::Graphic> _settingIcon;
  engine::Vector3 _eulerAngle{0, 0, -60};
  std::vector<engine::Ref<engine::Selectable>> _selectables;
  bool _isInit = false;
  engine::Vector3 _initLocalEulerAngles;
  std::vector<engine::Vector3> _initWorldPositions;
  bool _isShowing = false;
  engine::Sequence _sequence;
  engine::EventSubscription _clicked;
};

}  // namespace framework
