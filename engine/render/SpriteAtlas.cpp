/*
 * Builds sprite atlases from a JSON descriptor and its image, and hands out single sprites by
 * name. Read does the work and reports failure through a string; Load logs that string, while the
 * loader given to AssetCache throws it. The helpers above them throw on a bad value, and Read
 * turns this into one message, so a single bad sprite refuses the whole atlas. Create skips the
 * descriptor and takes sprites already made.
 */
#include "engine/render/SpriteAtlas.h"

#include <fmt/format.h>

#include <cfloat>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// A number of the descriptor, or a refusal that names it and what it holds.
double Number(const nlohmann::json& object, const char* key, const std::string& where) {
  // A missing key throws here as well, and Read catches it.
  const nlohmann::json& v = object.at(key);
  if (!v.is_number()) throw std::runtime_error(fmt::format("{}\"{}\" {} is not a number", where, key, v.dump()));
  return v.get<double>();
}

// A pixel density: above 0 and finite.
float Density(const nlohmann::json& v, const std::string& where) {
  // The upper bound keeps the conversion to float finite: 1e39 is a valid double but too large for
  // a float.
  if (!v.is_number() || !(v.get<double>() > 0.0) || !(v.get<double>() <= FLT_MAX))
    throw std::runtime_error(fmt::format("{}\"pixelsPerUnit\" {} is not above 0", where, v.dump()));
  return v.get<float>();
}

// One sprite's rectangle (top-left corner and size in the image's pixels) and borders, refused
// unless the rectangle lies inside the texture with a size above 0 and the borders fit inside it:
// a damaged file gives numbers such as 1e300, 2^31 or -4 that would draw garbage or nothing.
void ReadRect(const nlohmann::json& s, Sprite& sprite, double width, double height, const std::string& where) {
  // Kept as doubles until every check has passed, so large numbers are compared before they are
  // narrowed.
  const double x = Number(s, "x", where), y = Number(s, "y", where);
  const double w = Number(s, "w", where), h = Number(s, "h", where);
  // Always throws, so the checks after a refusal can rely on the ones before it.
  auto refuse = [&](const char* key, const char* what) {
    throw std::runtime_error(
        fmt::format("{}\"{}\" {} {} the {} x {} texture", where, key, s.at(key).dump(), what, width, height));
  };
  if (!(x >= 0 && x < width)) refuse("x", "lies outside");
  if (!(y >= 0 && y < height)) refuse("y", "lies outside");
  for (const char* key : {"w", "h"})
    if (!(s.at(key).get<double>() > 0))
      throw std::runtime_error(fmt::format("{}\"{}\" {} is not above 0", where, key, s.at(key).dump()));
  // With x known to be inside, width - x is above 0: in a texture 256 wide, x 200 allows a w of 56
  // but not 57.
  if (!(w <= width - x)) refuse("w", "runs past");
  if (!(h <= height - y)) refuse("h", "runs past");
  // The descriptor counts y from the top and the sprite from the bottom: height 256, y 10 and h 50
  // give 256 - 10 - 50 = 196.
  sprite.rect = {static_cast<float>(x), static_cast<float>(height - y - h), static_cast<float>(w),
                 static_cast<float>(h)};
  if (!s.contains("border")) return;
  const nlohmann::json& b = s["border"];
  bool fits = b.is_array() && b.size() == 4;
  // Stops at the first failure, so b is indexed only when it is an array of four.
  for (std::size_t i = 0; fits && i < 4; ++i) fits = b[i].is_number() && b[i].get<double>() >= 0;
  // Opposite borders may meet but not overlap: left 16 and right 16 fit a sprite 32 wide, 16 and
  // 17 do not.
  fits = fits && b[0].get<double>() + b[2].get<double>() <= w && b[1].get<double>() + b[3].get<double>() <= h;
  if (!fits)
    throw std::runtime_error(
        fmt::format("{}\"border\" {} does not fit in the sprite's {} x {} pixels", where, b.dump(), w, h));
  sprite.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

}  // namespace

void SpriteAtlas::Register() {
  // The static's initializer runs once, so later calls register nothing more.
  static const bool registered = [] {
    AssetCache::RegisterLoader<SpriteAtlas>("sprite atlas", "ui", ".json", [](const std::filesystem::path& file) {
      std::string error;
      auto atlas = Read(file, error);
      if (!atlas) throw std::runtime_error(error);
      return atlas;
    });
    // No file is a sprite by itself: a sprite is a part of its atlas.
    AssetCache::RegisterLoader<Sprite>("sprite", "ui", ".json",
                                       [](const std::filesystem::path&) -> std::shared_ptr<Sprite> {
                                         throw std::runtime_error("a sprite is named as <atlas>.json#<sprite>");
                                       });
    // The pointer returned aims at an element of the atlas's vector while it counts as a reference
    // to the atlas. _sprites must therefore not be reallocated once sprites have been handed out.
    AssetCache::RegisterPartLoader<Sprite>([](const std::string& file, const std::string& part, std::string_view field,
                                              std::string& error) -> std::shared_ptr<Sprite> {
      auto atlas = AssetCache::Load<SpriteAtlas>(file, field);
      if (!atlas) return nullptr;
      // The sprite shares its atlas's lifetime.
      for (Sprite& sprite : atlas->_sprites)
        if (sprite.name == part) return {atlas, &sprite};
      error = "the atlas has no sprite of that name";
      return nullptr;
    });
    return true;
  }();
  (void)registered;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::filesystem::path& descriptor) {
  std::string error;
  auto atlas = Read(descriptor, error);
  if (!atlas) Log::Error("{}", error);
  return atlas;
}

// Returns either a complete atlas or nullptr with `error` set; exceptions from parsing, missing
// keys and the helpers end in the catch below.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Read(const std::filesystem::path& descriptor, std::string& error) {
  try {
    std::ifstream in(descriptor);
    if (!in) {
      error = fmt::format("sprite atlas {} cannot be opened", descriptor.string());
      return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(in);
    // The image path is taken relative to the descriptor's folder.
    std::filesystem::path png = descriptor.parent_path() / j.at("texture").get<std::string>();
    std::ifstream image(png, std::ios::binary);
    // An image that cannot be opened leaves this empty and is refused below with those that do not
    // decode.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    // The 1 x 1 size is only a start; the sprites are checked against the size after LoadImage.
    auto texture = Texture2D::Create(1, 1);
    if (bytes.empty() || !texture->LoadImage(bytes)) {
      error = fmt::format("sprite atlas {}: its texture {} cannot be read", descriptor.string(), png.string());
      return nullptr;
    }
    // Keeps filtering at the image's edge from blending in the opposite side.
    texture->SetWrapMode(ETextureWrapMode::Clamp);
    texture->SetName(descriptor.stem().string() + " atlas");
    texture->Apply(false);
    auto atlas = std::make_shared<SpriteAtlas>();
    // The density for sprites that give none of their own.
    float ppu = j.contains("pixelsPerUnit") ? Density(j["pixelsPerUnit"], "") : 100.0f;
    for (const auto& s : j.at("sprites")) {
      Sprite sprite;
      sprite.name = s.at("name").get<std::string>();
      const std::string where = fmt::format("sprite \"{}\": ", sprite.name);
      ReadRect(s, sprite, texture->Width(), texture->Height(), where);
      sprite.pixelsPerUnit = s.contains("pixelsPerUnit") ? Density(s["pixelsPerUnit"], where) : ppu;
      sprite.texture = texture;
      atlas->_sprites.push_back(std::move(sprite));
    }
    // Moved only after the loop, because each sprite copies the pointer.
    atlas->_texture = std::move(texture);
    return atlas;
  } catch (const std::exception& e) {
    error = fmt::format("sprite atlas {} is malformed: {}", descriptor.string(), e.what());
    return nullptr;
  }
}

// Replaces whatever texture the sprites held with the shared one, and takes their rectangles and
// borders as given.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Create(std::shared_ptr<Texture2D> texture, std::vector<Sprite> sprites) {
  auto atlas = std::make_shared<SpriteAtlas>();
  for (Sprite& s : sprites) s.texture = texture;
  atlas->_sprites = std::move(sprites);
  atlas->_texture = std::move(texture);
  return atlas;
}

// Of sprites with the same name the first wins, as in the part loader. The pointer is into the
// atlas's own vector, so it must not outlive the atlas.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (const Sprite& s : _sprites)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine
