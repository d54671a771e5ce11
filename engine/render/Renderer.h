#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/EnabledRegistry.h"
#include "engine/render/MaterialField.h"
#include "engine/render/RenderItem.h"

namespace engine {

class Material;
class StaticBatch;
class StaticBatching;
class SortingGroup;

// Base of what draws in the scene: materials (one per sub-mesh), shadow flags and the world-space
// bounds cameras cull against. The materials are shared; GetMaterial gives this renderer a copy of
// its own first.
class Renderer : public Component {
  HN_TYPE(Renderer, Component)

  ~Renderer() override;

  const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> GetSharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material (made on first use, and kept).
  std::shared_ptr<Material> GetMaterial();
  // Own copies of every material.
  std::vector<std::shared_ptr<Material>> GetMaterials();

  bool GetCastShadows() const { return _castShadows; }
  void SetCastShadows(bool cast) { _castShadows = cast; }
  bool GetReceiveShadows() const { return _receiveShadows; }
  void SetReceiveShadows(bool receive) { _receiveShadows = receive; }

  // Where its transparent draws sort (see TransparencySort): a sorting layer of the project's
  // settings, by id or name (one the settings do not have is logged and ignored), and the order in
  // that layer; higher values are drawn later, on top.
  int GetSortingLayerID() const { return _sortingLayerID; }
  void SetSortingLayerID(int id);
  const std::string& GetSortingLayerName() const;
  void SetSortingLayerName(std::string_view name);
  // The value of its sorting layer.
  int GetSortingLayerValue() const;
  int GetSortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  // The nearest enabled sorting group on its object or above it, or nullptr.
  SortingGroup* GetSortingGroup() const;

  // The world-space box around what it draws; empty when it draws nothing.
  virtual Bounds GetBounds() const = 0;
  virtual bool HasGeometry() const = 0;
  // True when some camera drew it in the last frame.
  bool IsVisible() const { return _visibleFrame != 0 && _visibleFrame == FrameCounter(); }

  void Fields(FieldVisitor& v) override;

  // The enabled renderers of the current world, in no particular order.
  static const std::vector<Renderer*>& All();

  // True while a static batch draws it instead (see StaticBatching); cameras skip it then.
  bool InStaticBatch() const { return _staticBatch != nullptr; }

  // Adds this renderer's draws as seen by `view`.
  virtual void CollectDraws(const RenderView& view, std::vector<RenderItem>& out) = 0;
  void MarkVisible() { _visibleFrame = FrameCounter(); }
  // Starts a frame of the current world's renderer: every renderer reads as not seen in it yet.
  static void NextFrame();

 protected:
  Renderer() = default;
  void OnEnable() override;
  void OnDisable() override;
  // Adds a draw of each sub-mesh of `mesh` that has indices, with the material of its number (the
  // last material serves the sub-meshes past it; `fallback` when there is none): placed by `model`,
  // or by `bones` when they are given (the skin matrices, model then being the identity).
  void CollectMeshDraws(const Mesh& mesh, const Matrix4x4& model, Vector3 center, std::span<const Matrix4x4> bones,
                        const Material* fallback, std::vector<RenderItem>& out) const;

 private:
  std::vector<std::shared_ptr<Material>> _materials;
  std::vector<bool> _ownCopy;
  bool _castShadows = true;
  bool _receiveShadows = true;
  int _sortingLayerID = 0;
  int _sortingOrder = 0;
  std::uint64_t _visibleFrame = 0;
  RegistrySlot _registry;
  friend class StaticBatch;
  friend class StaticBatching;
  StaticBatch* _staticBatch = nullptr;
  void SortingFields(FieldVisitor& v);
  // The current world's frame of rendering.
  static std::uint64_t FrameCounter();
};

}  // namespace engine
