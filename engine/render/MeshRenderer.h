#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the MeshFilter on its object, one sub-mesh per material (the last material
// serves the sub-meshes beyond the list; with none, the default material).
class MeshRenderer : public Renderer {
  HN_TYPE(MeshRenderer, Renderer)

  Bounds GetBounds() const override;
  bool HasGeometry() const override;
  void CollectDraws(const RenderView& view, std::vector<RenderItem>& out) override;

  // "Standard", white: what a renderer without materials draws with.
  static const std::shared_ptr<Material>& DefaultMaterial();

 private:
  MeshFilter* Filter() const;
  mutable Ref<MeshFilter> _filter;
};

}  // namespace engine
