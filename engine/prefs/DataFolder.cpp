#include "engine/prefs/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct ChosenFolder {
  std::filesystem::path path;
};
std::filesystem::path& Chosen() { return World::Current().Get<ChosenFolder>().path; }

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
  std::filesystem::path home = FromEnvironment("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path DataFolder::Path() {
  if (const auto& chosen = Chosen(); !chosen.empty()) return chosen;
  std::filesystem::path over = FromEnvironment(ENV_OVERRIDE);
  if (!over.empty()) return over;
  // A relative XDG_DATA_HOME is invalid and to be ignored.
  std::filesystem::path xdg = FromEnvironment("XDG_DATA_HOME");
  if (xdg.is_absolute()) return xdg / APP_FOLDER;
  std::filesystem::path home = HomeFolder();
  if (!home.empty()) return home / ".local" / "share" / APP_FOLDER;
  Log::Warning("data folder: no home folder; using {} in the working folder", APP_FOLDER);
  return APP_FOLDER;
}

void DataFolder::SetPath(std::filesystem::path path) { Chosen() = std::move(path); }

}  // namespace engine
