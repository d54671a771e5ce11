#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The one switch of a run that keeps away from the player's data (the automatic player, its
// recordings and replays). While one lives, the user data folder (Platform::UserDataFolder, and so
// DataFolder and every store and service that keeps its files
// there: the preferences, the games services' database, the ads consent, shared pictures) is a
// fresh, empty folder of this process's own, made with mode 0700 in the temporary folder ($TMPDIR,
// else /tmp). It comes before every other choice of the folder, SetUserDataFolder's included, so
// that nothing of the player's is read or written, by the services of today or by any added later
// that keeps its files in the user data folder. Make it before anything opens a file there.
//
// When it goes, the folder goes with everything in it, and the user data folder is again the one
// chosen before. A folder that cannot be made leaves the user data folder as it was and says why
// (Error()): the run must not start then. Main thread only.
class PrivateDataFolder {
 public:
  PrivateDataFolder();
  ~PrivateDataFolder();
  PrivateDataFolder(const PrivateDataFolder&) = delete;
  PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

  // The folder was made and is the user data folder now.
  bool IsMade() const { return !_path.empty(); }
  const std::filesystem::path& Path() const { return _path; }
  const std::string& Error() const { return _error; }

 private:
  std::filesystem::path _path;
  // The private folder of an outer hold, back in force when this one goes.
  std::filesystem::path _outer;
  std::string _error;
};

}  // namespace engine
