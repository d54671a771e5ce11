/*
 * Runs both kinds of sync as a chain of callbacks: load the cloud bytes, compare play times, then
 * upload, replace the local data or stop. The automatic chain starts when a level state is
 * entered, the manual one with a question to the player. Both share `_isSyncing`, which is set
 * before the first callback is handed over and must be cleared on every way out, or no later sync
 * could start. The two timestamps space out the automatic checks.
 */
#include "framework/cloud/CloudSyncManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gamesservices/GamesServices.h"
#include "framework/cloud/CloudSaveGameManager.h"
#include "framework/level/LevelEvents.h"
#include "framework/level/LevelManager.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

namespace framework {

namespace {
double Now() { return engine::Time::RealtimeSinceStartup(); }
}  // namespace

CloudSyncManager::~CloudSyncManager() = default;

void CloudSyncManager::InitCore() {
  if (UserDataManager* data = Data()) _userData = data->GetData<UserData>();
  _stateSubscription = LevelEvents::OnStateEntered.Subscribe(this, &CloudSyncManager::HandleStateEntered);
}

UserDataManager* CloudSyncManager::Data() { return UserDataManager::Instance(); }

bool CloudSyncManager::SignedIn() { return engine::GamesServices::Client().IsAuthenticated(); }

// The lookup is repeated here in case InitCore found no data yet. Still without data the result is
// 0, so a cloud copy with any play time counts as ahead.
std::int64_t CloudSyncManager::LocalPlayTime() {
  if (!_userData)
    if (UserDataManager* data = Data()) _userData = data->GetData<UserData>();
  return _userData ? _userData->GetPlayTime() : 0;
}

void CloudSyncManager::HandleStateEntered(ELevelState state) {
  if (state != ELevelState::Home && state != ELevelState::Complete && state != ELevelState::GameOver1) return;
  if (!SignedIn() || _isSyncing) return;
  // A successful sync, a manual one included, also restarts the wait: with a check at 70 and a
  // success at 100, entering Home at 150 is only 50 seconds on and does nothing.
  if (_lastSuccessSyncTime > _lastAutoCheckTime) _lastAutoCheckTime = _lastSuccessSyncTime;
  // At start both are 0: nothing in the first minute.
  if (Now() - _lastAutoCheckTime < AUTO_SYNC_MIN_INTERVAL) return;
  // Set before Load, so that a callback run inside that call would clear the flag last and not
  // leave it stuck.
  _isSyncing = true;
  _lastAutoCheckTime = Now();
  engine::Ref<CloudSyncManager> self(this);
  CloudSaveGameManager::Instance()->Load([self](bool success, const std::optional<std::vector<std::uint8_t>>& data) {
    if (CloudSyncManager* m = self.Get()) m->HandleAutoLoaded(success, data);
  });
}

void CloudSyncManager::HandleAutoLoaded(bool success, const std::optional<std::vector<std::uint8_t>>& data) {
  if (!success) {
    // The check time stays as set, so after a failed load the next automatic try comes no sooner
    // than a minute after this one began.
    _isSyncing = false;
    return;
  }
  // No bytes, or bytes that cannot be read, count as no play time: the local data goes over them.
  if (data && !data->empty() && LocalPlayTime() < UserDataManager::ParsePlayTimeEncrypted(*data)) {
    // The cloud is ahead: only a manual sync may replace the local data.
    End(true, false);
    return;
  }
  Upload(false);
}

void CloudSyncManager::ManualSync() {
  if (!SignedIn() || _isSyncing) return;
  if (!_prompt) {
    engine::Log::Warning("cloud sync: no popups to ask with; the manual sync does not start");
    return;
  }
  _isSyncing = true;
  engine::Ref<CloudSyncManager> self(this);
  _prompt->AskYesNo(QUESTION_TITLE, QUESTION_MESSAGE, "No", "Yes", [self](bool yes) {
    if (CloudSyncManager* m = self.Get()) m->HandleAnswer(yes);
  });
}

void CloudSyncManager::HandleAnswer(bool yes) {
  if (!_isSyncing) return;
  if (!yes) {
    // No wait sign is up yet, so there is none for End to close.
    _isSyncing = false;
    return;
  }
  if (_prompt) _prompt->ShowWait();
  engine::Ref<CloudSyncManager> self(this);
  CloudSaveGameManager::Instance()->Load([self](bool success, const std::optional<std::vector<std::uint8_t>>& data) {
    if (CloudSyncManager* m = self.Get()) m->HandleManualLoaded(success, data);
  });
}

void CloudSyncManager::HandleManualLoaded(bool success, const std::optional<std::vector<std::uint8_t>>& data) {
  if (!success) {
    End(false, true);
    return;
  }
  if (data && !data->empty() && LocalPlayTime() < UserDataManager::ParsePlayTimeEncrypted(*data)) {
    UserDataManager* manager = Data();
    const bool replaced = manager && manager->LoadFromBytesEncrypted(*data);
    if (replaced)
      if (LevelManager* level = LevelManager::Instance()) {
        // `_isSyncing` is still set here, so a Home state entered during these calls starts no
        // automatic sync.
        level->ResetAll();
        level->Home();
      }
    End(replaced, true);
    return;
  }
  Upload(true);
}

void CloudSyncManager::Upload(bool manual) {
  UserDataManager* manager = Data();
  if (!manager) {
    End(false, manual);
    return;
  }
  engine::Ref<CloudSyncManager> self(this);
  CloudSaveGameManager::Instance()->Save(manager->SaveToBytesEncrypted(),
                                         TimeSpan(LocalPlayTime() * TimeSpan::TICKS_PER_SECOND), nullptr,
                                         [self, manual](bool saved) {
                                           if (CloudSyncManager* m = self.Get()) m->End(saved, manual);
                                         });
}

void CloudSyncManager::End(bool success, bool manual) {
  _isSyncing = false;
  if (success) _lastSuccessSyncTime = Now();
  if (manual && _prompt) _prompt->CloseWait();
}

}  // namespace framework
