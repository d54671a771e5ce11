/*
 * Gives a run an empty data folder for as long as the object lives, then restores the earlier one
 * and deletes the folder. A non-empty _path marks success, and the destructor does nothing without
 * it. Nested objects must end in reverse order, as each puts back the path it found.
 */
#include "engine/platform/PrivateDataFolder.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

PrivateDataFolder::PrivateDataFolder() {
  std::error_code ec;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
  if (ec) {
    const char* named = std::getenv("TMPDIR");
    _error = fmt::format("no temporary folder for the run's own data folder (TMPDIR {}): {}", named ? named : "unset",
                         ec.message());
    return;
  }
  // mkdtemp makes a name nobody has, with mode 0700, or fails.
  std::string pattern = (temporary / (Platform::UserDataFolderName() + "-run-XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's in place, so `pattern` holds the real path
  // afterwards.
  if (!::mkdtemp(pattern.data())) {
    _error = "cannot make the run's own data folder in " + temporary.string() + ": " + std::strerror(errno);
    return;
  }
  // Whole, so that a change of the working folder meanwhile cannot make the removal miss it.
  _path = std::filesystem::absolute(pattern, ec);
  if (ec) _path = pattern;
  _outer = Platform::PrivateUserDataFolder();
  Platform::SetPrivateUserDataFolder(_path);
  Log::Info("user data folder: this run keeps its data in {}, away from the player's", _path.string());
}

PrivateDataFolder::~PrivateDataFolder() {
  if (_path.empty()) return;
  Platform::SetPrivateUserDataFolder(_outer);
  std::error_code ec;
  // The error-code form is used because an exception leaving a destructor would end the program.
  std::filesystem::remove_all(_path, ec);
  if (ec)
    Log::Warning("user data folder: the run's own folder {} could not be removed: {}", _path.string(), ec.message());
}

}  // namespace engine
