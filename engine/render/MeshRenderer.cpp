/*
 * Turns the mesh of the MeshFilter on the same object into world bounds and draw items. Bounds,
 * geometry test and draw collection all start from Filter(), and each copes with a missing filter
 * or mesh by itself.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {
// Per world, as every material is: code may change the one it is given.
struct DefaultMeshMaterial {
  std::shared_ptr<Material> material = Material::Create("Standard");
};
}  // namespace

const std::shared_ptr<Material>& MeshRenderer::DefaultMaterial() {
  return World::Current().Get<DefaultMeshMaterial>().material;
}

MeshFilter* MeshRenderer::Filter() const {
  MeshFilter* f = _filter.Get();
  // The remembered filter counts only while it exists and sits on this same object; otherwise it
  // is looked up again. A failed lookup stores null, so the next call searches afresh.
  if (!f || &f->GetSceneObject() != &GetSceneObject()) {
    f = GetComponent<MeshFilter>();
    _filter = f;
  }
  return f;
}

bool MeshRenderer::HasGeometry() const {
  MeshFilter* f = Filter();
  return f && f->GetSharedMesh() && f->GetSharedMesh()->VertexCount() > 0;
}

Bounds MeshRenderer::GetBounds() const {
  MeshFilter* f = Filter();
  // Without a mesh the bounds shrink to a point at the object's position.
  if (!f || !f->GetSharedMesh()) return Bounds(GetTransform().GetPosition(), Vector3::Zero());
  return GeometryUtility::TransformBounds(f->GetSharedMesh()->GetBounds(), GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::CollectDraws(const RenderView&, std::vector<RenderItem>& out) {
  MeshFilter* f = Filter();
  if (!f || !f->GetSharedMesh()) return;
  const Mesh& mesh = *f->GetSharedMesh();
  const Matrix4x4& model = GetTransform().LocalToWorldMatrix();
  Vector3 center = model.MultiplyPoint3x4(mesh.GetBounds().center);  // the world box's centre
  CollectMeshDraws(mesh, model, center, {}, DefaultMaterial().get(), out);
}

}  // namespace engine
