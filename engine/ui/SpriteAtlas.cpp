/*
 * Builds sprite atlases and finds sprites by "atlas/sprite" name through one process-wide cache.
 * FindSprite splits the name, loads the atlas on first use and searches it; Add puts an atlas into
 * the same cache, so those made by Create are found the same way. The returned pointers lead into
 * an atlas's own sprite list, so they hold only while something owns that atlas.
 */
#include "engine/ui/SpriteAtlas.h"

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Atlases and the names already reported live for the process: they are files, not world state.
struct AtlasCache {
  std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases;
  std::set<std::string, std::less<>> reported;
};
AtlasCache& Cache() {
  // Never deleted, so the cache outlives static destruction at exit.
  static auto* cache = new AtlasCache();
  return *cache;
}

// True only the first time a name is given, because emplace tells whether it was new.
bool ReportOnce(std::string_view name) { return Cache().reported.emplace(name).second; }

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::filesystem::path& descriptor) {
  try {
    std::ifstream in(descriptor);
    if (!in) {
      Log::Error("sprite atlas {} cannot be opened", descriptor.string());
      return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(in);
    std::filesystem::path png = descriptor.parent_path() / j.at("texture").get<std::string>();
    std::ifstream image(png, std::ios::binary);
    // An image that did not open yields no bytes, so the check below covers a missing file as well
    // as an undecodable one.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    auto texture = Texture2D::Create(1, 1);
    if (bytes.empty() || !texture->LoadImage(bytes)) {
      Log::Error("sprite atlas {}: its texture {} cannot be read", descriptor.string(), png.string());
      return nullptr;
    }
    texture->SetWrapMode(ETextureWrapMode::Clamp);
    texture->SetName(descriptor.stem().string() + " atlas");
    texture->Apply(false);
    auto atlas = std::make_shared<SpriteAtlas>();
    float ppu = j.value("pixelsPerUnit", 100.0f);
    // Read after LoadImage, when the texture no longer has its 1 by 1 starting size; the row flip
    // below depends on it.
    auto height = static_cast<float>(texture->Height());
    for (const auto& s : j.at("sprites")) {
      Sprite sprite;
      sprite.name = s.at("name").get<std::string>();
      float x = s.at("x").get<float>(), y = s.at("y").get<float>(), w = s.at("w").get<float>(),
            h = s.at("h").get<float>();
      // The descriptor counts rows from the top, Sprite from the bottom: y = 0 and h = 96 in a
      // texture 256 high gives 256 - 0 - 96 = 160.
      sprite.rect = {x, height - y - h, w, h};
      if (s.contains("border")) {
        const auto& b = s["border"];
        sprite.border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
      }
      sprite.pixelsPerUnit = s.value("pixelsPerUnit", ppu);
      sprite.texture = texture;
      atlas->_sprites.push_back(std::move(sprite));
    }
    atlas->_texture = std::move(texture);
    return atlas;
  } catch (const std::exception& e) {
    Log::Error("sprite atlas {} is malformed: {}", descriptor.string(), e.what());
    return nullptr;
  }
}

const Sprite* SpriteAtlas::FindSprite(std::string_view fullName) {
  if (fullName.empty()) return nullptr;
  std::size_t slash = fullName.find('/');
  if (slash == std::string_view::npos) {
    if (ReportOnce(fullName)) Log::Error("sprite \"{}\" names no atlas (\"atlas/sprite\")", fullName);
    return nullptr;
  }
  std::string_view atlasName = fullName.substr(0, slash);
  AtlasCache& cache = Cache();
  auto it = cache.atlases.find(atlasName);
  // A failed load is cached as null, so a broken atlas is read and logged once, not on every
  // lookup.
  if (it == cache.atlases.end())
    it = cache.atlases.emplace(std::string(atlasName), Load(Assets::Root() / "ui" / (std::string(atlasName) + ".json")))
             .first;
  const Sprite* sprite = it->second ? it->second->Find(fullName.substr(slash + 1)) : nullptr;
  // Load has already logged an atlas it could not read, so only a name absent from an existing
  // atlas is reported here.
  if (!sprite && it->second && ReportOnce(fullName))
    Log::Error("sprite \"{}\" is not in its atlas; drawn as a plain quad", fullName);
  return sprite;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Create(std::shared_ptr<Texture2D> texture, std::vector<Sprite> sprites) {
  auto atlas = std::make_shared<SpriteAtlas>();
  for (Sprite& s : sprites) s.texture = texture;
  atlas->_sprites = std::move(sprites);
  // Moved only after the loop, which gives every sprite its share of the texture.
  atlas->_texture = std::move(texture);
  return atlas;
}

void SpriteAtlas::Add(std::string name, std::shared_ptr<SpriteAtlas> atlas) {
  // An atlas already under this name is replaced, and pointers to its sprites end with it unless
  // another owner keeps it.
  Cache().atlases[std::move(name)] = std::move(atlas);
}

// Searches in list order, so the first of two sprites with the same name wins.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (const Sprite& s : _sprites)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine
