#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/PathFwd.h"

namespace engine {

// The one cache of assets: loaded from files, once each, by kind and path. engine/core knows no
// meshes or textures: a module whose type is an asset registers a loader for it (a file in, the
// asset or none out), with the folder and extension a short name is completed with ("Sand" ->
// "textures/Sand.png"). Paths are relative to Assets::Root(). A path may name a part of a file
// after a '#' ("characters/Cowboy.glb#Hat"): the kind's part loader gets the file and the part's
// name, and usually takes the file itself from the cache as an asset of another kind.
//
// Lifetime: the cache is the process's, not a world's. Assets are immutable once loaded and shared
// by every world; one stays until Clear() (tests, tools that reload files) even when nothing
// refers to it any more, so a scene loaded again reads no file. A failed load is not remembered,
// so a file written later loads then. Built-in assets (the primitive meshes) are provided in code
// under a path no file has, and stay through Clear().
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
  // A loader of the parts of a file: "file.ext#name" gives it the file's path, "name" and the
  // field that refers to it. It returns none with `error` set when the file has no such part, or
  // with `error` empty when the file itself did not load (which that load has logged).
  template <typename T>
  using PartLoader = std::function<std::shared_ptr<T>(const std::string& file, const std::string& part,
                                                      std::string_view field, std::string& error)>;
  template <typename T>
  static void RegisterPartLoader(PartLoader<T> loader) {
    RegisterPartErased(Key<T>(),
                       [loader = std::move(loader)](
                           const std::string& file, const std::string& part, std::string_view field,
                           std::string& error) -> std::shared_ptr<void> { return loader(file, part, field, error); });
  }
  // An asset made in code, found under `path` like a loaded one (and kept through Clear()). Providing
  // another under the same path drops the parts loaded from the first ("path#part").
  template <typename T>
  static void Provide(std::string path, std::shared_ptr<T> asset) {
    ProvideErased(Key<T>(), std::move(path), std::move(asset));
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
  // The asset at `path` (as Complete returns it), loaded on first use. On failure logs one error
  // naming the file and `field` (what refers to it: "MeshFilter on \"Hat\", field \"_mesh\"") and
  // returns none.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path, std::string_view field = {}) {
    return std::static_pointer_cast<T>(LoadErased(Key<T>(), path, field));
  }
  // The path a live asset was loaded from, or "" for one not loaded through the cache.
  template <typename T>
  static std::string PathOf(const T* asset) {
    return PathOfErased(Key<T>(), asset);
  }

  // Tells the asset types apart where they are handled without their type.
  template <typename T>
  static const void* KindOf() {
    return Key<T>();
  }

  // Drops every loaded asset (loaders and provided assets stay).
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
  static void RegisterPartErased(
      const void* key,
      std::function<std::shared_ptr<void>(const std::string&, const std::string&, std::string_view, std::string&)>
          load);
  static void ProvideErased(const void* key, std::string path, std::shared_ptr<void> asset);
  static bool HasLoaderErased(const void* key);
  static std::string CompleteErased(const void* key, std::string_view path);
  static std::shared_ptr<void> LoadErased(const void* key, std::string_view path, std::string_view field);
  static std::string PathOfErased(const void* key, const void* asset);
};

}  // namespace engine
