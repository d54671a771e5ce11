/*
 * Turns a sprite into quads in the object's x-y plane and hands them to the pipeline as one render
 * item. CollectDraws drives this: it gathers sprite, mode, size, flips and colour into a key, runs
 * Build when that key differs from the last one, then asks DrawMaterial for a material showing the
 * sprite's texture. The setters only store values, so a change takes effect at the next
 * CollectDraws. Moving the object rebuilds nothing, because the vertices are local and the matrix
 * travels with the item. Copies of the default material are shared per world and texture, while a
 * copy of an assigned material belongs to its renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteTiling.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Per world, as every material is. The copies hold their textures, so a texture's address is not
// taken by another while its entry lives.
struct DefaultSpriteMaterials {
  std::shared_ptr<Material> material = Material::Create("Sprites/Default");
  // Searched linearly by texture address; a sprite without a texture has its entry under null.
  std::vector<std::pair<const Texture*, std::shared_ptr<Material>>> byTexture;
  std::uint64_t version = 0;  // of `material` when the copies were made
};

// World units per pixel of a sprite (a sprite made in code without a density counts as 100).
float UnitsPerPixel(const Sprite& sprite) {
  // A 96 pixel side at 100 pixels per unit becomes 0.96 units; a negative density also falls back
  // to 100.
  return 1.0f / (sprite.pixelsPerUnit > 0.0f ? sprite.pixelsPerUnit : 100.0f);
}
}  // namespace

SpriteRenderer::SpriteRenderer() {
  // Starting values only: CollectDraws reads both flags back, so a later setter call still turns
  // shadows on.
  SetCastShadows(false);
  SetReceiveShadows(false);
}

SpriteRenderer::~SpriteRenderer() = default;

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
  return World::Current().Get<DefaultSpriteMaterials>().material;
}

void SpriteRenderer::SetSprite(std::string_view path) {
  // The loaders have to be known to the cache before the load below asks for a sprite.
  SpriteAtlas::Register();
  _sprite = path.empty()
                ? AssetRef<Sprite>()
                : AssetRef<Sprite>::Load(path, fmt::format("SpriteRenderer on \"{}\", field \"_sprite\"", GetName()));
}

// Simple mode ignores `_size` and the other modes ignore the sprite's own size. The rectangle is
// centred on the origin, which the flipping in Build relies on: 96 x 96 pixels at 100 per unit
// give {-0.48, -0.48, 0.96, 0.96}.
Rect SpriteRenderer::LocalRect() const {
  const Sprite* s = _sprite.Get();
  if (!s) return {};
  Vector2 size = _drawMode == ESpriteDrawMode::Simple ? s->Size() * UnitsPerPixel(*s) : _size;
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

bool SpriteRenderer::HasGeometry() const {
  // A zero or negative `_size` ends here too, so CollectDraws never builds from one.
  Rect r = LocalRect();
  return r.width > 0.0f && r.height > 0.0f;
}

Bounds SpriteRenderer::GetBounds() const {
  Rect r = LocalRect();
  Bounds local(Vector3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f), Vector3(r.width, r.height, 0.0f));
  return GeometryUtility::TransformBounds(local, GetTransform().LocalToWorldMatrix());
}

void SpriteRenderer::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
  // Drops parts without area, such as the slices of a side whose border is 0.
  if (max.x <= min.x || max.y <= min.y) return;
  const Vector3 normal(0, 0, -1);
  auto first = static_cast<std::uint32_t>(_vertices.size());
  _vertices.push_back({{min.x, min.y, 0}, normal, color, uvMin});
  _vertices.push_back({{min.x, max.y, 0}, normal, color, {uvMin.x, uvMax.y}});
  _vertices.push_back({{max.x, max.y, 0}, normal, color, uvMax});
  _vertices.push_back({{max.x, min.y, 0}, normal, color, {uvMax.x, uvMin.y}});
  // Clockwise seen from -z, the side it faces.
  _indices.insert(_indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void SpriteRenderer::AddSliced(const Rect& rect, const Sprite& sprite, Color32 color, bool centre) {
  Rect uv = sprite.UvRect();
  // Without borders the sprite is one stretched quad. In tiled mode `centre` is false, so nothing
  // is added here and the tiles cover the whole rectangle.
  if (!sprite.HasBorder()) {
    if (centre) AddQuad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), color);
    return;
  }
  SpriteTiling::ForEachSlice(
      rect, sprite.border * UnitsPerPixel(sprite), uv, sprite.InnerUv(), centre,
      [&](Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) { AddQuad(min, max, uvMin, uvMax, color); });
}

// Lays the border frame first, then repeats the centre inside it. With a 96 pixel sprite, borders
// of 40, density 100 and a size of 2 x 1, the inside is 1.2 x 0.2 and a tile 0.16 x 0.16: 8
// columns by 2 rows, the last column cut to half a tile and the top row to a quarter.
void SpriteRenderer::AddTiled(const Rect& rect, const Sprite& sprite, Color32 color) {
  AddSliced(rect, sprite, color, false);
  Vector4 b = sprite.border * UnitsPerPixel(sprite);
  Rect inner(rect.x + b.x, rect.y + b.y, rect.width - b.x - b.z, rect.height - b.y - b.w);
  // When the borders use up the rectangle on either axis, only the frame is drawn, its slices
  // shrunk to fit by ForEachSlice.
  if (inner.width <= 0 || inner.height <= 0) return;
  Vector4 iuv = sprite.InnerUv();
  float tileW = (sprite.rect.width - sprite.border.x - sprite.border.z) * UnitsPerPixel(sprite);
  float tileH = (sprite.rect.height - sprite.border.y - sprite.border.w) * UnitsPerPixel(sprite);
  SpriteTiling::ForEachTile(
      inner, tileW, tileH, iuv, 1e-5f,
      [&](Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) { AddQuad(min, max, uvMin, uvMax, color); });
}

// The rectangle comes from the live members through LocalRect, the rest from `key`. The two agree
// because CollectDraws fills the key from those same members just before the call.
void SpriteRenderer::Build(const Built& key) {
  _vertices.clear();
  _indices.clear();
  const Sprite& sprite = *key.sprite;
  Rect rect = LocalRect();
  switch (key.mode) {
    case ESpriteDrawMode::Simple: {
      Rect uv = sprite.UvRect();
      AddQuad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), key.color);
      break;
    }
    case ESpriteDrawMode::Sliced:
      AddSliced(rect, sprite, key.color, true);
      break;
    case ESpriteDrawMode::Tiled:
      AddTiled(rect, sprite, key.color);
      break;
  }
  // Flipping mirrors the quads about the centre; a mirrored quad winds the other way round.
  if (key.flipX || key.flipY) {
    for (Vertex& v : _vertices) {
      if (key.flipX) v.position.x = -v.position.x;
      if (key.flipY) v.position.y = -v.position.y;
    }
    // One flip reverses the winding, so two corners of each triangle trade places; both flips
    // together are a half turn and keep it.
    if (key.flipX != key.flipY)
      for (std::size_t i = 0; i < _indices.size(); i += 3) std::swap(_indices[i + 1], _indices[i + 2]);
  }
  _built = key;
  _hasBuilt = true;
}

// The result is a borrowed pointer: the assigned material, the world's list of copies or
// `_ownMaterial` keeps the object alive.
const Material* SpriteRenderer::DrawMaterial(const Sprite& sprite) {
  const Texture* texture = sprite.texture.get();
  const std::shared_ptr<Material>& shared = GetSharedMaterial();
  if (!shared) {
    auto& defaults = World::Current().Get<DefaultSpriteMaterials>();
    // Code that changes the default material changes every texture's copy.
    if (defaults.version != defaults.material->Version()) {
      defaults.byTexture.clear();
      defaults.version = defaults.material->Version();
    }
    for (const auto& [t, m] : defaults.byTexture)
      if (t == texture) return m.get();
    auto copy = Material::Copy(*defaults.material);
    copy->SetName(sprite.texture ? "Sprites/Default (" + sprite.texture->GetName() + ")" : "Sprites/Default");
    copy->SetMainTexture(sprite.texture);
    defaults.byTexture.emplace_back(texture, copy);
    return copy.get();
  }
  // A material that already shows this texture is used directly, without a copy.
  if (shared->GetMainTexture().get() == texture) return shared.get();
  // Material versions are unique over all materials: an equal one is the same material unchanged.
  if (_ownMaterial && _ownMaterialSource == shared->Version() && _ownMaterial->GetMainTexture().get() == texture)
    return _ownMaterial.get();
  _ownMaterial = Material::Copy(*shared);
  _ownMaterial->SetName(shared->GetName() + " (Sprite)");
  _ownMaterial->SetMainTexture(sprite.texture);
  _ownMaterialSource = shared->Version();
  return _ownMaterial.get();
}

void SpriteRenderer::CollectDraws(const RenderView&, std::vector<RenderItem>& out) {
  const Sprite* sprite = _sprite.Get();
  if (!sprite || !HasGeometry()) return;
  // The colour is compared after conversion to Color32, so a change too small to alter those
  // channels causes no rebuild.
  Built key{sprite, _drawMode, _size, _flipX, _flipY, Color32::From(_color)};
  if (!_hasBuilt || !(key == _built)) Build(key);
  // Tiled mode can leave no quads, as for a borderless sprite over a size below the 1e-5 sliver.
  if (_indices.empty()) return;
  RenderItem item;
  item.renderer = this;
  item.vertices = _vertices;
  item.indices = _indices;
  item.indexCount = static_cast<int>(_indices.size());
  item.material = DrawMaterial(*sprite);
  item.model = GetTransform().LocalToWorldMatrix();
  item.center = GetBounds().center;
  item.castShadows = GetCastShadows();
  item.receiveShadows = GetReceiveShadows();
  out.push_back(item);
}

void SpriteRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  // Comes before `_sprite` is visited, so a visitor that resolves the reference finds the loaders
  // registered.
  SpriteAtlas::Register();
  v("_sprite", _sprite);
  v("_color", _color);
  v("_flipX", _flipX);
  v("_flipY", _flipY);
  v("_drawMode", _drawMode);
  v("_size", _size);
}

}  // namespace engine
