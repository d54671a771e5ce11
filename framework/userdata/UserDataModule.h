#pragma once
#include <nlohmann/json_fwd.hpp>

#include "framework/userdata/IUserData.h"
#include "framework/userdata/UserDataValue.h"

namespace framework {

// The module contract over one list of values. A module of plain values derives from
// UserDataModule<Module> and declares its values once, in payload order, each with its field (a
// UserDataValue), its payload member and its change event:
//
//   friend class UserDataModule<AudioUserData>;
//   template <typename Visit>
//   static void Values(Visit&& v) {
//     v(&AudioUserData::_isMusicOn, "IsMusicOn", &AudioUserData::OnMusicChanged);
//     ...
//   }
//
// Save, Load, CopyFrom and both payload directions walk that list, so a new value is one line there
// (plus its key, field, event and accessors).
template <typename Module>
class UserDataModule : public IUserData {
 public:
  void SetMain(bool isMain) override { _isMain = isMain; }

  void Save() override {
    Module::Values([&](auto field, const char*, auto) { (Self().*field).Save(_isMain); });
  }
  void Load() override {
    Module::Values([&](auto field, const char*, auto) { (Self().*field).Load(); });
  }
  // Through the setter rule of each value: a live module writes and announces what changes.
  void CopyFrom(const IUserData* other) override {
    const auto* o = dynamic_cast<const Module*>(other);
    if (!o) return;
    Module::Values(
        [&](auto field, const char*, auto event) { (Self().*field).Set((o->*field).Get(), _isMain, Self().*event); });
  }
  void WritePayload(nlohmann::ordered_json& element) const override {
    Module::Values([&](auto field, const char* member, auto) { (Self().*field).WritePayload(element, member); });
  }
  void ReadPayload(const nlohmann::ordered_json& element) override {
    Module::Values([&](auto field, const char* member, auto) { (Self().*field).ReadPayload(element, member); });
  }

 protected:
  bool _isMain = false;

 private:
  Module& Self() { return static_cast<Module&>(*this); }
  const Module& Self() const { return static_cast<const Module&>(*this); }
};

}  // namespace framework
