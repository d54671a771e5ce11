/*
 * Stores loaders and loaded assets without their types; the header's templates pass a per-type
 * address as key and cast results back. Loading looks up the exact path first, then runs the
 * kind's loader on the file under the assets root and keeps only a success. All worlds share this
 * state.
 */
#include "engine/core/AssetCache.h"

#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct State {
  // Kind is private to AssetCache, so State cannot name it; the members cast the pointer back.
  std::unordered_map<const void*, std::shared_ptr<const void>> kinds;  // holds AssetCache::Kind
  std::unordered_map<const void*, std::unordered_map<std::string, std::shared_ptr<void>>> loaded;
  std::size_t filesRead = 0;
};

State& Get() {
  // Left to the end of the program on purpose: assets may be released after other statics.
  static auto* state = new State();
  return *state;
}

}  // namespace

void AssetCache::RegisterErased(const void* key, Kind kind) {
  Get().kinds[key] = std::make_shared<const Kind>(std::move(kind));
}

bool AssetCache::HasLoaderErased(const void* key) { return Get().kinds.contains(key); }

std::string AssetCache::CompleteErased(const void* key, std::string_view path) {
  std::string out(path);
  auto it = Get().kinds.find(key);
  if (out.empty() || it == Get().kinds.end()) return out;
  const auto& kind = *static_cast<const Kind*>(it->second.get());
  std::size_t slash = out.find_last_of('/');
  if (slash == std::string::npos && !kind.folder.empty()) out = kind.folder + "/" + out;
  // Only a dot after the last slash counts as an extension: "v1.2/Sand" has its name at 5, finds
  // no dot there and gains the kind's extension, while "Sand.v2" gains none.
  std::size_t name = out.find_last_of('/') == std::string::npos ? 0 : out.find_last_of('/') + 1;
  if (out.find('.', name) == std::string::npos) out += kind.extension;
  return out;
}

std::shared_ptr<void> AssetCache::LoadErased(const void* key, std::string_view path, std::string_view field) {
  if (path.empty()) return nullptr;
  State& s = Get();
  // This reference outlives inserts of other kinds by a nested load, since unordered_map keeps
  // element references through a rehash; a Clear() inside a loader would break it.
  auto& ofKind = s.loaded[key];
  if (auto found = ofKind.find(std::string(path)); found != ofKind.end()) return found->second;
  std::string forField = field.empty() ? std::string() : fmt::format(" for field \"{}\"", field);
  auto kindIt = s.kinds.find(key);
  if (kindIt == s.kinds.end()) {
    Log::Error("asset \"{}\"{} not loaded: no loader is registered for its kind", path, forField);
    return nullptr;
  }
  const auto& kind = *static_cast<const Kind*>(kindIt->second.get());
  std::filesystem::path file = Assets::Root() / std::filesystem::path(std::string(path));
  // Counted before the check, so a missing file raises the count on every attempt.
  ++s.filesRead;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Error("{} file {}{} is missing; the reference stays empty", kind.name, file.string(), forField);
    return nullptr;
  }
  std::shared_ptr<void> asset;
  try {
    asset = kind.load(file);
  } catch (const std::exception& e) {
    Log::Error("{} file {}{} cannot be read: {}", kind.name, file.string(), forField, e.what());
    return nullptr;
  }
  if (!asset) {
    Log::Error("{} file {}{} cannot be read; the reference stays empty", kind.name, file.string(), forField);
    return nullptr;
  }
  ofKind.emplace(std::string(path), asset);
  return asset;
}

std::string AssetCache::PathOfErased(const void* key, const void* asset) {
  if (!asset) return {};
  auto it = Get().loaded.find(key);
  if (it == Get().loaded.end()) return {};
  // A linear search by address, as the map is keyed by path.
  for (const auto& [path, loaded] : it->second)
    if (loaded.get() == asset) return path;
  return {};
}

void AssetCache::Clear() { Get().loaded.clear(); }

std::size_t AssetCache::FilesRead() { return Get().filesRead; }

}  // namespace engine
