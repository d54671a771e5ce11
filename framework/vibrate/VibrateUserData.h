#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/UserDataModule.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The vibration setting.
class VibrateUserData final : public UserDataModule<VibrateUserData> {
  HN_TYPE(VibrateUserData, IUserData)

  static constexpr const char* IS_ON_KEY = "VibrateUserData.IS_ON_KEY";

  engine::Event<bool> OnChanged;

  // Vibration on.
  bool IsOn() const { return _isOn.Get(); }
  void SetOn(bool value) { _isOn.Set(value, _isMain, OnChanged); }

 private:
  friend class UserDataModule<VibrateUserData>;
  // The persisted values, in payload order: field, payload member, change event.
  template <typename Visit>
  static void Values(Visit&& v) {
    v(&VibrateUserData::_isOn, "IsOn", &VibrateUserData::OnChanged);
  }

  UserDataValue<bool> _isOn{IS_ON_KEY, true};
};

}  // namespace framework
