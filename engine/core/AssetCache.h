#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Assets loaded from files, once each, by kind and path. engine/core knows no meshes or textures:
// a module whose type is an asset registers a loader for it (a file in, the asset or none out),
// with the folder and extension a short name is completed with ("Sand" -> "textures/Sand.png").
// Paths are relative to Assets::Root(). A loaded asset stays until Clear(); a failed load is not
// remembered, so a file written later loads then.
class AssetCache {
 public:
  template <typename T>
  using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

  // `kind` names the assets in errors ("texture"). A second registration replaces the loader.
  template <typename T>
  static void RegisterLoader(std::string kind, std::string folder, std::string extension, Loader<T> loader) {
    RegisterErased(Key<T>(), {std::move(kind), std::move(folder), std::move(extension),
                              [loader = std::move(loader)](const std::filesystem::path& file) -> std::shared_ptr<void> {
                                return loader(file);
                              }});
  }
  template <typename T>
  static bool HasLoader() {
    return HasLoaderErased(Key<T>());
  }

  // The path as stored: a name without a folder gets the kind's folder, one without an extension
  // gets its extension.
  template <typename T>
  static std::string Complete(std::string_view path) {
    return CompleteErased(Key<T>(), path);
  }
  // The asset at `path` (as Complete returns it), loaded on first use. On failure logs an error
  // naming the file and `field` and returns none.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path, std::string_view field = {}) {
    return std::static_pointer_cast<T>(LoadErased(Key<T>(), path, field));
  }
  // The path a live asset was loaded from, or "" for one not loaded through the cache.
  template <typename T>
  static std::string PathOf(const T* asset) {
    return PathOfErased(Key<T>(), asset);
  }

  // Drops every loaded asset (loaders stay registered).
  static void Clear();
  // Files read so far, successfully or not: shows that an asset is loaded once.
  static std::size_t FilesRead();

 private:
  struct Kind {
    std::string name;
    std::string folder;
    std::string extension;
    std::function<std::shared_ptr<void>(const std::filesystem::path&)> load;
  };
  template <typename T>
  static const void* Key() {
    static const char key = 0;
    return &key;
  }
  static void RegisterErased(const void* key, Kind kind);
  static bool HasLoaderErased(const void* key);
  static std::string CompleteErased(const void* key, std::string_view path);
  static std::shared_ptr<void> LoadErased(const void* key, std::string_view path, std::string_view field);
  static std::string PathOfErased(const void* key, const void* asset);
};

}  // namespace engine
