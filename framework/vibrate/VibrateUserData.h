#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/userdata/IUserData.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The vibration setting.
class VibrateUserData final : public IUserData {
  HN_TYPE(VibrateUserData, IUserData)

  static constexpr const char* IS_ON_KEY = "VibrateUserData.IS_ON_KEY";

  engine::Event<bool> OnChanged;

  // Vibration on.
  bool IsOn() const { return _isOn.Get(); }
  void SetOn(bool value) { _isOn.Set(value, _isMain, OnChanged); }

  void SetMain(bool isMain) override { _isMain = isMain; }
  void Save() override;
  void Load() override;
  void CopyFrom(const IUserData* other) override;
  void WritePayload(nlohmann::ordered_json& element) const override;
  void ReadPayload(const nlohmann::ordered_json& element) override;

 private:
  UserDataValue<bool> _isOn{IS_ON_KEY, true};
  bool _isMain = false;
};

}  // namespace framework
