#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off control. A tap flips it; `_graphic` (the check mark) shows while on. In a group, at
// most one toggle is on, and the one that is on cannot be turned off unless the group allows it.
class Toggle : public Selectable, public IPointerClickHandler {
  HN_TYPE(Toggle, Selectable)

  bool GetIsOn() const { return _isOn; }
  // Raises OnValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* GetGroup() const;
  void SetGroup(ToggleGroup* group);
  Graphic* GetGraphic() const;
  void SetGraphic(Graphic* g);
  Event<bool>& OnValueChanged() { return _onValueChanged; }

  void OnPointerClick(PointerEventData& data) override;
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool _isOn = false;
  Ref<ToggleGroup> _group;
  Ref<Graphic> _graphic;
  Event<bool> _onValueChanged;
};

// Keeps its toggles exclusive.
class ToggleGroup : public Component {
  HN_TYPE(ToggleGroup, Component)

  bool GetAllowSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool on) { _allowSwitchOff = on; }
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle& toggle);
  bool AnyTogglesOn() const;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);

  void Fields(FieldVisitor& v) override;

 private:
  bool _allowSwitchOff = false;
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
