/*
 * Finds assets by kind and path in process-wide tables, with types erased to void pointers that
 * the header's templates cast back. A lookup tries the loaded table, then the provided one, and
 * only then runs a loader, storing what it returns. A path with a '#' goes to the kind's part
 * loader, and other paths to its file loader. Loaders must be registered before the first load
 * that needs them; failures are logged and give null.
 */
#include "engine/core/AssetCache.h"

#include <filesystem>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using PartLoad =
    std::function<std::shared_ptr<void>(const std::string&, const std::string&, std::string_view, std::string&)>;

struct State {
  // Kind is private to AssetCache, so it is held as void here and cast back in the members; the
  // shared_ptr still destroys it as a Kind.
  std::unordered_map<const void*, std::shared_ptr<const void>> kinds;  // holds AssetCache::Kind
  std::unordered_map<const void*, PartLoad> parts;
  std::unordered_map<const void*, std::unordered_map<std::string, std::shared_ptr<void>>> loaded;
  std::unordered_map<const void*, std::unordered_map<std::string, std::shared_ptr<void>>> provided;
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

void AssetCache::RegisterPartErased(const void* key, PartLoad load) { Get().parts[key] = std::move(load); }

void AssetCache::ProvideErased(const void* key, std::string path, std::shared_ptr<void> asset) {
  // Parts taken from an asset provided before under that path go with it.
  const std::string parts = path + "#";
  // A part may be of another kind than its file, so every kind's table is searched. Providing
  // "a.glb" drops "a.glb#Hat" but not "a.glb" itself.
  for (auto& [kind, ofKind] : Get().loaded)
    std::erase_if(ofKind, [&](const auto& entry) { return entry.first.starts_with(parts); });
  Get().provided[key][std::move(path)] = std::move(asset);
}

bool AssetCache::HasLoaderErased(const void* key) { return Get().kinds.contains(key); }

std::string AssetCache::CompleteErased(const void* key, std::string_view path) {
  std::string out(path);
  auto it = Get().kinds.find(key);
  // An empty path must stay empty, or it would turn into a folder and extension with no name.
  if (out.empty() || it == Get().kinds.end()) return out;
  // Only the text before the '#' is completed: with folder "characters" and extension ".glb",
  // "Cowboy#Hat" becomes "characters/Cowboy.glb#Hat".
  if (std::size_t hash = out.find('#'); hash != std::string::npos)
    return CompleteErased(key, std::string_view(out).substr(0, hash)) + out.substr(hash);
  const auto& kind = *static_cast<const Kind*>(it->second.get());
  std::size_t slash = out.find_last_of('/');
  if (slash == std::string::npos && !kind.folder.empty()) out = kind.folder + "/" + out;
  // Looks for the dot after the last slash only, so "v1.2/Sand" still gets its extension.
  std::size_t name = out.find_last_of('/') == std::string::npos ? 0 : out.find_last_of('/') + 1;
  if (out.find('.', name) == std::string::npos) out += kind.extension;
  return out;
}

std::shared_ptr<void> AssetCache::LoadErased(const void* key, std::string_view path, std::string_view field) {
  // An empty path is an empty reference, not an error, so nothing is logged.
  if (path.empty()) return nullptr;
  State& s = Get();
  auto& ofKind = s.loaded[key];
  if (auto found = ofKind.find(std::string(path)); found != ofKind.end()) return found->second;
  if (auto p = s.provided.find(key); p != s.provided.end())
    if (auto found = p->second.find(std::string(path)); found != p->second.end()) return found->second;
  std::string forField = field.empty() ? std::string() : fmt::format(" for {}", field);
  auto kindIt = s.kinds.find(key);
  // Checked before parts too: a kind with only a part loader still fails here.
  if (kindIt == s.kinds.end()) {
    Log::Error("asset \"{}\"{} not loaded: no loader is registered for its kind", path, forField);
    return nullptr;
  }
  const auto& kind = *static_cast<const Kind*>(kindIt->second.get());
  // The first '#' splits the path, so "a.glb#x#y" asks "a.glb" for the part "x#y".
  if (std::size_t hash = path.find('#'); hash != std::string_view::npos) {
    // A part of a file: the file is an asset of its own, read once for all its parts.
    std::string file(path.substr(0, hash)), part(path.substr(hash + 1));
    auto partIt = s.parts.find(key);
    if (partIt == s.parts.end()) {
      Log::Error("{} \"{}\"{} not loaded: a {} is a whole file, not a part of one", kind.name, path, forField,
                 kind.name);
      return nullptr;
    }
    std::string error;
    std::shared_ptr<void> asset;
    try {
      asset = partIt->second(file, part, field, error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!asset) {
      // An empty error: the file did not load, and its own load said so, naming the field.
      if (!error.empty())
        Log::Error("{} \"{}\" of {}{} not loaded: {}", kind.name, part, (Assets::Root() / file).string(), forField,
                   error);
      return nullptr;
    }
    // Kept under the whole path, so the next request for this part skips the part loader.
    s.loaded[key].emplace(std::string(path), asset);
    return asset;
  }
  std::filesystem::path file = Assets::Root() / std::filesystem::path(std::string(path));
  ++s.filesRead;
  // With an error code the check returns false instead of throwing, so a path that cannot be
  // examined is reported as missing, as is a folder.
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

// Compares addresses across the kind's entries, so the cost grows with their number.
std::string AssetCache::PathOfErased(const void* key, const void* asset) {
  if (!asset) return {};
  for (const auto* table : {&Get().loaded, &Get().provided}) {
    auto it = table->find(key);
    if (it == table->end()) continue;
    for (const auto& [path, known] : it->second)
      if (known.get() == asset) return path;
  }
  return {};
}

// Assets still held elsewhere live on, but PathOf no longer finds them and the next Load makes a
// new object.
void AssetCache::Clear() { Get().loaded.clear(); }

std::size_t AssetCache::FilesRead() { return Get().filesRead; }

}  // namespace engine
