#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamesservices/GamesServicesTypes.h"
#include "engine/render/Texture.h"
#include "framework/prefs/TimeSpan.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

// Reads and writes the player's saved game in the cloud (engine::GamesServices). Every save and load
// ends in exactly one call of its callback: at once when signed out; with false, logged with the
// service's status, when the service refuses; with false when no answer has come within
// REQUEST_TIME_OUT real seconds, after which a late answer is ignored. A new call replaces a pending
// one of the same kind, whose answer is then ignored; callers do not overlap calls.
class CloudSaveGameManager : public MonoSingleton<CloudSaveGameManager> {
  HN_TYPE(CloudSaveGameManager, MonoSingleton<CloudSaveGameManager>)

  // Real seconds a save (open and commit) or a load (open and read) may take before it counts as
  // failed. A round trip on a phone network takes a few seconds; half a minute is a lost answer.
  static constexpr double REQUEST_TIME_OUT = 30.0;
  static constexpr const char* DESCRIPTION_PREFIX = "Saved game at ";

  using SaveCallback = std::function<void(bool success)>;
  // true and the bytes (empty when the cloud holds none), or false and none.
  using LoadCallback = std::function<void(bool success, const std::optional<std::vector<std::uint8_t>>& data)>;

  // Writes `data` as the saved game with `playTime` as its played time and, when given, `image` as
  // its cover (PNG).
  void Save(std::vector<std::uint8_t> data, TimeSpan playTime, std::shared_ptr<engine::Texture> image,
            SaveCallback callback);
  void Load(LoadCallback callback);

  bool IsSaving() const { return static_cast<bool>(_saveCallback); }
  bool IsLoading() const { return static_cast<bool>(_loadCallback); }
  // The description a save written now carries: the prefix and the local date and time.
  static std::string Description();

  void Fields(engine::FieldVisitor& v) override;

  std::string _saveName = "SaveGame";  // per scene

 protected:
  void OnUpdate() override;

 private:
  void HandleSaveOpened(engine::ESavedGameRequestStatus status, const engine::SavedGameMetadata& game);
  void HandleSaveCommitted(engine::ESavedGameRequestStatus status);
  void HandleLoadOpened(engine::ESavedGameRequestStatus status, const engine::SavedGameMetadata& game);
  void HandleLoadRead(engine::ESavedGameRequestStatus status, const std::vector<std::uint8_t>& data);
  void EndSave(bool success);
  void EndLoad(bool success, const std::optional<std::vector<std::uint8_t>>& data);
  void OpenSavedGame(std::function<void(engine::ESavedGameRequestStatus, const engine::SavedGameMetadata&)> done);

  std::vector<std::uint8_t> _data;
  TimeSpan _playTime;
  std::shared_ptr<engine::Texture> _image;
  SaveCallback _saveCallback;
  LoadCallback _loadCallback;
  // Each request's number: an answer to an older one is ignored.
  std::uint64_t _saveRequest = 0;
  std::uint64_t _loadRequest = 0;
  double _saveStartedAt = 0.0;
  double _loadStartedAt = 0.0;
};

}  // namespace framework
