#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// Sprites packed into one texture, read from a descriptor (JSON) beside its PNG:
//
//   {"texture": "ui.png", "pixelsPerUnit": 100,
//    "sprites": [{"name": "panel", "x": 0, "y": 0, "w": 96, "h": 96, "border": [40, 40, 40, 40]}]}
//
// x and y are the sprite's top-left corner in the PNG's pixels (top row first, as image files
// are); borders are left, bottom, right, top. Elements that share an atlas batch together.
//
// Both are assets of the AssetCache: AssetRef<SpriteAtlas> "ui/ui.json" (or "ui"), and a sprite
// is a part of its atlas, AssetRef<Sprite> "ui/ui.json#panel" (or "ui#panel"). A sprite keeps its
// atlas alive. An atlas made in code is provided to the cache under a path no file has
// (AssetCache::Provide<SpriteAtlas>("ui/localads.json", ...)) and its sprites are found the same way.
class SpriteAtlas {
 public:
  // Registers the loaders of atlases and sprites with the AssetCache (once; later calls do nothing).
  static void Register();

  // The atlas of that descriptor; nullptr, with the reason logged (the file and the value), when it
  // cannot be read or a sprite's rectangle, borders or density does not fit its texture.
  static std::shared_ptr<SpriteAtlas> Load(const std::filesystem::path& descriptor);
  // As Load, the reason given in `error` instead of logged.
  static std::shared_ptr<SpriteAtlas> Read(const std::filesystem::path& descriptor, std::string& error);

  // An atlas made in code from a texture and its sprites (rectangles in the texture's pixels, rows
  // from the bottom up).
  static std::shared_ptr<SpriteAtlas> Create(std::shared_ptr<Texture2D> texture, std::vector<Sprite> sprites);

  const Sprite* Find(std::string_view name) const;
  const std::vector<Sprite>& Sprites() const { return _sprites; }
  const std::shared_ptr<Texture2D>& Texture() const { return _texture; }

 private:
  std::vector<Sprite> _sprites;
  std::shared_ptr<Texture2D> _texture;
};

}  // namespace engine
