/*
 * Picks the folder assets are read from: the one given to SetRoot, else a non-empty HN_ASSETS,
 * else the folder fixed at build time or "assets".
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
std::filesystem::path& Chosen() {
  static std::filesystem::path root;
  return root;
}
}  // namespace

std::filesystem::path Assets::Root() {
  if (!Chosen().empty()) return Chosen();
  return DefaultRoot();
}

std::filesystem::path Assets::DefaultRoot() {
  if (const char* env = std::getenv("HN_ASSETS"); env && *env) return env;
#ifdef HN_DEFAULT_ASSETS_DIR
  return HN_DEFAULT_ASSETS_DIR;
#else
  return "assets";
#endif
}

// An empty path brings the default back.
void Assets::SetRoot(std::filesystem::path root) { Chosen() = std::move(root); }

}  // namespace engine
