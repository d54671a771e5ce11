#include "framework/general/SpecialFolder.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"

namespace framework {

namespace {
// The data folder as a full, normal path without a trailing separator.
std::filesystem::path DataFolder() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(engine::Application::DataPath(), error);
  if (error) path = engine::Application::DataPath();
  path = path.lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}
}  // namespace

std::string SpecialFolder::Root() { return DataFolder().parent_path().string(); }

std::string SpecialFolder::Resources() { return (DataFolder() / "Resources").string(); }

}  // namespace framework
