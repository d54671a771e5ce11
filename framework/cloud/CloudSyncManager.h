#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EventSubscription.h"
#include "framework/cloud/ICloudSyncPrompt.h"
#include "framework/level/ELevelState.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

class UserData;
class UserDataManager;

// Keeps the player's data and its cloud copy in step; the copy with the strictly longer play time
// wins, the local one on a tie. By itself, on entering Home, Complete or GameOver1 and at most once
// every AUTO_SYNC_MIN_INTERVAL real seconds, it uploads the local data unless the cloud holds more
// play time; it never replaces local data. On the player's request (ManualSync) it asks first and
// then either uploads or replaces the local data with the cloud copy. One sync at a time.
class CloudSyncManager : public MonoSingleton<CloudSyncManager> {
  HN_TYPE(CloudSyncManager, MonoSingleton<CloudSyncManager>)

  static constexpr double AUTO_SYNC_MIN_INTERVAL = 60.0;
  static constexpr const char* QUESTION_TITLE = "Sync Data";
  static constexpr const char* QUESTION_MESSAGE =
      "Do you want to sync local data with cloud data ?\nThe process will automatically select the longest playing "
      "time data";

  ~CloudSyncManager() override;

  // A sync runs: automatic from its load, manual from its question, until its end.
  bool IsSyncing() const { return _isSyncing; }
  // The player's sync, with the question first. Nothing when signed out, while a sync runs, or while
  // no prompt was given.
  void ManualSync();
  // The popups that ask the question and show the wait sign.
  void SetPrompt(std::shared_ptr<ICloudSyncPrompt> prompt) { _prompt = std::move(prompt); }

  double GetLastSuccessSyncTime() const { return _lastSuccessSyncTime; }
  double GetLastAutoCheckTime() const { return _lastAutoCheckTime; }

 protected:
  void InitCore() override;

 private:
  void HandleStateEntered(ELevelState state);
  void HandleAutoLoaded(bool success, const std::optional<std::vector<std::uint8_t>>& data);
  void HandleAnswer(bool yes);
  void HandleManualLoaded(bool success, const std::optional<std::vector<std::uint8_t>>& data);
  // Uploads the local data; `manual` closes the wait sign at the end.
  void Upload(bool manual);
  void End(bool success, bool manual);
  std::int64_t LocalPlayTime();
  static bool SignedIn();

  UserDataManager* Data();
  std::shared_ptr<ICloudSyncPrompt> _prompt;
  UserData* _userData = nullptr;  // owned by the user data manager
  bool _isSyncing = false;
  double _lastSuccessSyncTime = 0.0;
  double _lastAutoCheckTime = 0.0;
  engine::EventSubscription _stateSubscription;
};

}  // namespace framework
