/*
 * Forwards each call to Platform, which holds the chosen path, so both classes give the same
 * folder.
 */
#include "engine/prefs/DataFolder.h"

#include "engine/platform/Platform.h"

namespace engine {

std::filesystem::path DataFolder::Path() { return Platform::UserDataFolder(); }
void DataFolder::SetPath(std::filesystem::path path) { Platform::SetUserDataFolder(std::move(path)); }
std::string DataFolder::EnvironmentVariable() { return Platform::UserDataVariable(); }

}  // namespace engine
