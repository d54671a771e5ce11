#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/RenderItem.h"

namespace engine {

class Material;
class Mesh;
class Renderer;
class Scene;

// Shapes of static objects merged into one mesh in world space, drawn in one call instead of one
// per object. Every member has the same look: the same shader, keywords, render state, texture and
// values but for the colour, which goes into the vertex colours (the lit and unlit programs
// multiply the two), the same shadow flags and the same layer.
//
// A member that changes afterwards leaves its batch and draws itself again from the next frame:
// moved (its world matrix differs), disabled or deactivated, destroyed, given another mesh or
// material, or its material's values changed. The batch is rebuilt from the members that are
// left (a batch left with one member gives it back as well). A member that leaves is not merged
// again.
class StaticBatch {
 public:
  StaticBatch(const StaticBatch&) = delete;
  StaticBatch& operator=(const StaticBatch&) = delete;
  ~StaticBatch();

  const Mesh& GetMesh() const { return *_mesh; }
  const Material& GetMaterial() const { return *_material; }
  int GetLayer() const { return _layer; }
  bool GetCastShadows() const { return _castShadows; }
  const Bounds& GetBounds() const;
  int MemberCount() const { return static_cast<int>(_members.size()); }
  bool Contains(const Renderer& renderer) const;

  // The batch's draw, as a renderer's.
  void CollectDraws(std::vector<RenderItem>& out) const;
  // Marks every member as seen in this frame.
  void MarkVisible() const;

 private:
  friend class StaticBatching;
  friend class Renderer;
  struct Member {
    Renderer* renderer;
    Matrix4x4 world;
    const Mesh* mesh;
    std::uint64_t meshVersion;
    const Material* material;
    std::uint64_t materialVersion;
  };
  StaticBatch() = default;

  // Takes `renderer` out (it draws itself again); the batch is rebuilt before its next draw.
  void Leave(Renderer& renderer);
  // True when `member` is still as it was merged.
  bool Unchanged(const Member& member) const;
  // Rebuilds the mesh from the members.
  void Build();

  std::vector<Member> _members;
  std::shared_ptr<Mesh> _mesh;
  std::shared_ptr<Material> _material;  // the members' look, white
  int _layer = 0;
  bool _castShadows = true;
  bool _receiveShadows = true;
  bool _dirty = true;
};

// The world's static batches. The render pipeline calls Update once a frame: scenes loaded since
// are combined, batches whose members changed are rebuilt.
class StaticBatching {
 public:
  // Merges the static renderers of `scene` that are active and enabled, draw an opaque mesh of
  // triangles with one look and are not merged yet. Groups of one are left as they are. Returns
  // how many batches were made.
  static int Combine(Scene& scene);
  static void Update();
  static const std::vector<std::unique_ptr<StaticBatch>>& Batches();
  // On by default; off, Update combines nothing new (batches made stay).
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
};

}  // namespace engine
