#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventSubscription.h"
#include "framework/level/ELevelState.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/userdata/IUserData.h"

namespace framework {

// Creates the one live instance of every data module, hands them out by class, flushes the
// preference store at the right moments, and turns the whole set into one payload and back.
//
// The module classes are every registered class of the IUserData family that can be created, taken
// in order of class name (AdvertiseUserData, AudioUserData, LevelUserData, SocialUserData,
// UserData, VibrateUserData). Payload: a compact JSON array, one object per module in that order,
// each starting with "$type": "<Class>, AppModules".
class UserDataManager : public MonoSingleton<UserDataManager> {
  HN_TYPE(UserDataManager, MonoSingleton<UserDataManager>)

  ~UserDataManager() override;

  // The live module of exactly class T, or nullptr.
  template <typename T>
  T* GetData() const {
    for (const auto& d : _userDatas)
      if (&d->GetType() == &T::StaticType()) return static_cast<T*>(d.get());
    return nullptr;
  }
  const std::vector<std::unique_ptr<IUserData>>& Modules() const { return _userDatas; }

  void Save();
  void Load();

  std::string SaveToString() const;
  std::string SaveToStringEncrypted() const;
  std::vector<std::uint8_t> SaveToBytes() const;
  std::vector<std::uint8_t> SaveToBytesEncrypted() const;

  // Copies every module of the payload into the live modules and flushes. A payload that cannot be
  // read is logged and changes nothing; false then. The JSON literal null changes nothing and is not
  // followed by a flush.
  bool LoadFromString(std::string_view json);
  bool LoadFromStringEncrypted(std::string_view encryptedJson);
  bool LoadFromBytes(const std::vector<std::uint8_t>& data);
  bool LoadFromBytesEncrypted(const std::vector<std::uint8_t>& data);

  // The PlayTime of the payload's UserData element, changing nothing; 0 for anything unreadable.
  static std::int64_t ParsePlayTime(std::string_view json);
  static std::int64_t ParsePlayTime(const std::vector<std::uint8_t>& data);
  static std::int64_t ParsePlayTimeEncrypted(std::string_view encryptedJson);
  static std::int64_t ParsePlayTimeEncrypted(const std::vector<std::uint8_t>& data);

  // A payload read into fresh, not live module instances; nullopt (and a logged error) when it
  // cannot be read. An empty list for the JSON literal null.
  static std::optional<std::vector<std::unique_ptr<IUserData>>> Parse(std::string_view json);

  // Text and 7-bit ASCII bytes; characters outside it become '?'.
  static std::vector<std::uint8_t> ToAscii(std::string_view text);
  static std::string FromAscii(const std::vector<std::uint8_t>& data);

 protected:
  void InitCore() override;

 private:
  void HandleStateEntered(ELevelState state);
  void HandlePause(bool paused);

  std::vector<std::unique_ptr<IUserData>> _userDatas;
  engine::EventSubscription _stateSubscription;
  engine::EventSubscription _pauseSubscription;
};

}  // namespace framework
