#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class Texture;

//   Simple   the sprite at its own size: its pixels over its pixels per unit
//   Sliced   nine slices over `_size`: the corners keep their size, the edges and the centre stretch
//   Tiled    the borders as sliced over `_size`, the centre repeated at the sprite's own size
enum class ESpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };
HN_ENUM_NAMES(ESpriteDrawMode, Simple, Sliced, Tiled)

// A sprite of an atlas ("ui/ui.json#panel", see SpriteAtlas) drawn in the scene as a quad in the
// object's x-y plane, facing -z, centred on the object. One world unit holds the sprite's pixels
// per unit (from its atlas). The colour tints it; flipping mirrors it about its centre. It draws
// with "Sprites/Default" (or its material) with the sprite's texture as the main texture, among
// the transparent draws, sorted by its sorting layer and order (see TransparencySort).
//
// Without a sprite, or with one its atlas does not have (logged by the load, naming the file, this
// renderer and the field), it draws nothing.
class SpriteRenderer : public Renderer {
  HN_TYPE(SpriteRenderer, Renderer)

  SpriteRenderer();
  ~SpriteRenderer() override;

  const AssetRef<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(AssetRef<Sprite> sprite) { _sprite = std::move(sprite); }
  // The sprite at `path` ("ui/ui.json#panel"), loaded through the cache; "" for none.
  void SetSprite(std::string_view path);
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  bool GetFlipX() const { return _flipX; }
  void SetFlipX(bool flip) { _flipX = flip; }
  bool GetFlipY() const { return _flipY; }
  void SetFlipY(bool flip) { _flipY = flip; }
  ESpriteDrawMode GetDrawMode() const { return _drawMode; }
  void SetDrawMode(ESpriteDrawMode mode) { _drawMode = mode; }
  // The size drawn in sliced and tiled modes, in local units.
  Vector2 GetSize() const { return _size; }
  void SetSize(Vector2 size) { _size = size; }

  // The rectangle it covers in its object's space (empty without a sprite).
  Rect LocalRect() const;

  Bounds GetBounds() const override;
  bool HasGeometry() const override;
  void CollectDraws(const RenderView& view, std::vector<RenderItem>& out) override;

  void Fields(FieldVisitor& v) override;

  // "Sprites/Default": what a sprite renderer without a material draws with (per world; each atlas
  // texture gets its copy of it with that texture).
  static const std::shared_ptr<Material>& DefaultMaterial();

 private:
  // What the quads were built from; rebuilt when it changes.
  struct Built {
    const Sprite* sprite = nullptr;
    ESpriteDrawMode mode = ESpriteDrawMode::Simple;
    Vector2 size;
    bool flipX = false;
    bool flipY = false;
    Color32 color;
    bool operator==(const Built&) const = default;
  };
  void Build(const Built& key);
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color);
  void AddSliced(const Rect& rect, const Sprite& sprite, Color32 color, bool centre);
  void AddTiled(const Rect& rect, const Sprite& sprite, Color32 color);
  // The material drawn with: the shared one (or the default) with the sprite's texture.
  const Material* DrawMaterial(const Sprite& sprite);

  AssetRef<Sprite> _sprite;
  Color _color = Color::White();
  bool _flipX = false;
  bool _flipY = false;
  ESpriteDrawMode _drawMode = ESpriteDrawMode::Simple;
  Vector2 _size{1, 1};

  Built _built;
  bool _hasBuilt = false;
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  // The copy of a material of its own drawn with the sprite's texture, and what it was copied from.
  std::shared_ptr<Material> _ownMaterial;
  std::uint64_t _ownMaterialSource = 0;
};

}  // namespace engine
