#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/AssetCache.h"

namespace engine {

// A scene field that refers to an asset file by its path under the assets folder, e.g.
// "textures/Sand.png". Reading the field loads the asset once through the AssetCache; a missing or
// unreadable file logs one error naming the file and the field and leaves the reference empty (its
// path is kept, so that saving the scene again loses nothing).
template <typename T>
class AssetRef {
 public:
  using AssetType = T;

  AssetRef() = default;
  AssetRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  AssetRef(std::string path, std::shared_ptr<T> asset) : _path(std::move(path)), _asset(std::move(asset)) {}

  // The asset at `path` (completed with the kind's folder and extension), loaded through the cache.
  static AssetRef Load(std::string_view path, std::string_view field = {}) {
    std::string full = AssetCache::Complete<T>(path);
    auto asset = AssetCache::Load<T>(full, field);
    return AssetRef(std::move(full), std::move(asset));
  }
  // A reference to a live asset; its path is known when the cache loaded it.
  static AssetRef Of(std::shared_ptr<T> asset) {
    std::string path = AssetCache::PathOf<T>(asset.get());
    return AssetRef(std::move(path), std::move(asset));
  }

  const std::string& Path() const { return _path; }
  const std::shared_ptr<T>& Shared() const { return _asset; }
  T* Get() const { return _asset.get(); }
  T* operator->() const { return _asset.get(); }
  T& operator*() const { return *_asset; }
  explicit operator bool() const { return _asset != nullptr; }
  bool operator==(const AssetRef& other) const { return _path == other._path && _asset == other._asset; }

 private:
  std::string _path;
  std::shared_ptr<T> _asset;
};

}  // namespace engine
