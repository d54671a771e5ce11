/*
 * Runs cloud saves and loads as chains of asynchronous steps: open the saved game, then commit or
 * read it, then report through the callback. A stored callback is what marks a request as pending,
 * and a request number ties each answer to the call that asked for it. Every path ends in EndSave
 * or EndLoad, which clear the callback before calling it. OnUpdate ends requests whose answer
 * stays away, so it must keep running while one is pending.
 */
#include "framework/cloud/CloudSaveGameManager.h"

#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/gamesservices/GamesServices.h"
#include "framework/extension/Texture2DExtension.h"
#include "framework/prefs/DateTime.h"

namespace framework {

namespace {

engine::IGamesServices& Client() { return engine::GamesServices::Client(); }

// Pads one digit: 7 becomes "07", 12 stays "12".
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

void CloudSaveGameManager::Fields(engine::FieldVisitor& v) {
  MonoInitializer::Fields(v);
  v("_saveName", _saveName);
}

std::string CloudSaveGameManager::Description() {
  // The culture-neutral short date and long time: MM/dd/yyyy HH:mm:ss.
  const DateTime now = DateTime::Now();
  return DESCRIPTION_PREFIX + TwoDigits(now.Month()) + "/" + TwoDigits(now.Day()) + "/" + std::to_string(now.Year()) +
         " " + TwoDigits(now.Hour()) + ":" + TwoDigits(now.Minute()) + ":" + TwoDigits(now.Second());
}

// The first step of both saving and loading. It asks for the network's copy, and a conflict goes
// to the longest played time, which is why the time written by HandleSaveOpened matters.
void CloudSaveGameManager::OpenSavedGame(
    std::function<void(engine::ESavedGameRequestStatus, const engine::SavedGameMetadata&)> done) {
  Client().OpenWithAutomaticConflictResolution(_saveName, engine::EDataSource::ReadNetworkOnly,
                                               engine::EConflictResolutionStrategy::UseLongestPlaytime,
                                               std::move(done));
}

void CloudSaveGameManager::Save(std::vector<std::uint8_t> data, TimeSpan playTime,
                                std::shared_ptr<engine::Texture> image, SaveCallback callback) {
  // IsSaving tests this callback, so a caller without one gets an empty function; otherwise the
  // save would count as idle and its answers would be dropped.
  _saveCallback = callback ? std::move(callback) : [](bool) {};
  const std::uint64_t request = ++_saveRequest;
  _saveStartedAt = engine::Time::RealtimeSinceStartup();
  // When signed out, the callback runs before Save returns.
  if (!Client().IsAuthenticated()) {
    EndSave(false);
    return;
  }
  _data = std::move(data);
  _playTime = playTime;
  _image = std::move(image);
  engine::Ref<CloudSaveGameManager> self(this);
  OpenSavedGame([self, request](engine::ESavedGameRequestStatus status, const engine::SavedGameMetadata& game) {
    CloudSaveGameManager* m = self.Get();
    // An answer counts only if the manager still exists, no newer save has begun and this one has
    // not ended. The last test also drops an answer that comes after EndSave under an unchanged
    // number.
    if (m && m->_saveRequest == request && m->IsSaving()) m->HandleSaveOpened(status, game);
  });
}

void CloudSaveGameManager::HandleSaveOpened(engine::ESavedGameRequestStatus status,
                                            const engine::SavedGameMetadata& game) {
  if (status != engine::ESavedGameRequestStatus::Success) {
    engine::Log::Error("cloud save: opening \"{}\" failed: {}", _saveName, engine::ToString(status));
    EndSave(false);
    return;
  }
  engine::SavedGameMetadataUpdate update;
  // Whole milliseconds; the division drops any smaller rest.
  update.playedTime = std::chrono::milliseconds(_playTime.Ticks() / TimeSpan::TICKS_PER_MILLISECOND);
  update.description = Description();
  if (_image) update.coverImagePng = Texture2DExtension::EncodeToPNGWithDecompress(*_image);
  // The commit keeps the number and start time of the open, so both steps share one time limit.
  const std::uint64_t request = _saveRequest;
  engine::Ref<CloudSaveGameManager> self(this);
  Client().CommitUpdate(game, update, std::move(_data),
                        [self, request](engine::ESavedGameRequestStatus committed, const engine::SavedGameMetadata&) {
                          CloudSaveGameManager* m = self.Get();
                          if (m && m->_saveRequest == request && m->IsSaving()) m->HandleSaveCommitted(committed);
                        });
  _data.clear();
}

void CloudSaveGameManager::HandleSaveCommitted(engine::ESavedGameRequestStatus status) {
  if (status != engine::ESavedGameRequestStatus::Success)
    engine::Log::Error("cloud save: writing \"{}\" failed: {}", _saveName, engine::ToString(status));
  // A failed write is logged and still reported, so the caller is not left waiting.
  EndSave(status == engine::ESavedGameRequestStatus::Success);
}

void CloudSaveGameManager::EndSave(bool success) {
  _data.clear();
  _playTime = TimeSpan::Zero();
  _image.reset();
  // Cleared before the call, so that the callback may save again.
  SaveCallback callback = std::exchange(_saveCallback, nullptr);
  if (callback) callback(success);
}

void CloudSaveGameManager::Load(LoadCallback callback) {
  // As in Save, an empty function stands for a missing callback, so that IsLoading holds.
  _loadCallback = callback ? std::move(callback) : [](bool, const std::optional<std::vector<std::uint8_t>>&) {};
  const std::uint64_t request = ++_loadRequest;
  _loadStartedAt = engine::Time::RealtimeSinceStartup();
  if (!Client().IsAuthenticated()) {
    EndLoad(false, std::nullopt);
    return;
  }
  engine::Ref<CloudSaveGameManager> self(this);
  OpenSavedGame([self, request](engine::ESavedGameRequestStatus status, const engine::SavedGameMetadata& game) {
    CloudSaveGameManager* m = self.Get();
    if (m && m->_loadRequest == request && m->IsLoading()) m->HandleLoadOpened(status, game);
  });
}

void CloudSaveGameManager::HandleLoadOpened(engine::ESavedGameRequestStatus status,
                                            const engine::SavedGameMetadata& game) {
  if (status != engine::ESavedGameRequestStatus::Success) {
    engine::Log::Error("cloud load: opening \"{}\" failed: {}", _saveName, engine::ToString(status));
    EndLoad(false, std::nullopt);
    return;
  }
  // The read goes on under the same number, so a newer Load shuts out this step's answer too.
  const std::uint64_t request = _loadRequest;
  engine::Ref<CloudSaveGameManager> self(this);
  Client().ReadBinaryData(game,
                          [self, request](engine::ESavedGameRequestStatus read, const std::vector<std::uint8_t>& data) {
                            CloudSaveGameManager* m = self.Get();
                            if (m && m->_loadRequest == request && m->IsLoading()) m->HandleLoadRead(read, data);
                          });
}

void CloudSaveGameManager::HandleLoadRead(engine::ESavedGameRequestStatus status,
                                          const std::vector<std::uint8_t>& data) {
  if (status != engine::ESavedGameRequestStatus::Success) {
    engine::Log::Error("cloud load: reading \"{}\" failed: {}", _saveName, engine::ToString(status));
    EndLoad(false, std::nullopt);
    return;
  }
  EndLoad(true, data);
}

void CloudSaveGameManager::EndLoad(bool success, const std::optional<std::vector<std::uint8_t>>& data) {
  // Taken out before the call: IsLoading is already false inside the callback, which may therefore
  // start another load.
  LoadCallback callback = std::exchange(_loadCallback, nullptr);
  if (callback) callback(success, data);
}

void CloudSaveGameManager::OnUpdate() {
  // Real time: a lost answer ends the request also while the game is paused.
  const double now = engine::Time::RealtimeSinceStartup();
  if (IsSaving() && now - _saveStartedAt >= REQUEST_TIME_OUT) {
    engine::Log::Error("cloud save: no answer for \"{}\" within {} s; counted as failed", _saveName, REQUEST_TIME_OUT);
    // If request 5 times out, the number becomes 6 and a save started from the callback gets 7, so
    // a late answer to 5 matches neither.
    ++_saveRequest;
    EndSave(false);
  }
  // Checked apart from the save, so one may time out while the other goes on. A load begun in the
  // save's callback just above started no earlier than `now` and cannot expire in this same
  // update.
  if (IsLoading() && now - _loadStartedAt >= REQUEST_TIME_OUT) {
    engine::Log::Error("cloud load: no answer for \"{}\" within {} s; counted as failed", _saveName, REQUEST_TIME_OUT);
    ++_loadRequest;
    EndLoad(false, std::nullopt);
  }
}

}  // namespace framework
