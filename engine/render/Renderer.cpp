/*
 * Holds what renderers share. Enabling one adds it to the world's registry, which the pipeline
 * walks for every camera, and disabling removes it. Materials sit in slots beside a parallel list
 * of flags telling which slots already hold this renderer's own copy; the two lists must stay the
 * same length. CollectMeshDraws turns a mesh and those slots into items that the pipeline sorts
 * and draws later.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SortingLayer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayerField.h"
#include "engine/render/StaticBatching.h"

namespace engine {

namespace {
struct FrameState {
  // Starts at 1 because a renderer's stamp of 0 means never drawn. Going from 5 to 6 makes those
  // stamped 5 read as not visible without touching them.
  std::uint64_t counter = 1;
};
}  // namespace

Renderer::~Renderer() {
  if (_staticBatch) _staticBatch->Leave(*this);
}

const std::vector<Renderer*>& Renderer::All() { return EnabledRegistry<Renderer>::Get().Items(); }

void Renderer::OnEnable() { EnabledRegistry<Renderer>::Get().Add(this, _registry); }
void Renderer::OnDisable() {
  // A batched renderer is drawn by its batch, not from the registry, so the batch has to be told
  // as well.
  if (_staticBatch) _staticBatch->Leave(*this);
  RemoveEnabled<Renderer>(_registry);
}

std::uint64_t Renderer::FrameCounter() { return World::Current().Get<FrameState>().counter; }
void Renderer::NextFrame() { ++World::Current().Get<FrameState>().counter; }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _materials = std::move(materials);
  // Every flag is cleared, so the next GetMaterials copies each filled slot again, even one given
  // a copy made here earlier.
  _ownCopy.assign(_materials.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (_materials.empty()) {
    _materials.push_back(std::move(material));
    _ownCopy.push_back(false);
  } else {
    _materials[0] = std::move(material);
    _ownCopy[0] = false;
  }
}

void Renderer::SetSortingLayerID(int id) { engine::SetSortingLayerID(*this, _sortingLayerID, id); }

const std::string& Renderer::GetSortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }

void Renderer::SetSortingLayerName(std::string_view name) { engine::SetSortingLayerName(*this, _sortingLayerID, name); }

int Renderer::GetSortingLayerValue() const { return SortingLayer::GetLayerValueFromID(_sortingLayerID); }

SortingGroup* Renderer::GetSortingGroup() const { return SortingGroup::Nearest(GetSceneObject()); }

std::shared_ptr<Material> Renderer::GetMaterial() {
  if (_materials.empty()) return nullptr;
  // Every filled slot gets its own copy here, not just the first.
  return GetMaterials().front();
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
  for (std::size_t i = 0; i < _materials.size(); ++i) {
    // Empty slots stay null and unflagged. With {A, null, A} the first call makes two separate
    // copies of A, and later calls return those same two.
    if (_ownCopy[i] || !_materials[i]) continue;
    auto copy = Material::Copy(*_materials[i]);
    copy->SetName(_materials[i]->GetName() + " (Instance)");
    _materials[i] = std::move(copy);
    _ownCopy[i] = true;
  }
  return _materials;
}

void Renderer::Fields(FieldVisitor& v) {
  Component::Fields(v);
  if (v.CarriesLiveAssets()) {
    // A copy shares the original's materials as they are, its own copies included.
    std::vector<AssetRef<Material>> shared;
    if (!v.IsReading())
      for (const auto& m : _materials) shared.emplace_back(std::string(), m);
    v("_materials", shared);
    // An empty list leaves the present materials alone. Otherwise the flags are cleared, so the
    // reader's first GetMaterial makes copies instead of handing out the original's materials.
    if (v.IsReading() && !shared.empty()) {
      std::vector<std::shared_ptr<Material>> materials;
      materials.reserve(shared.size());
      for (const auto& m : shared) materials.push_back(m.Shared());
      SetSharedMaterials(std::move(materials));
    }
    v("_castShadows", _castShadows);
    v("_receiveShadows", _receiveShadows);
    SortingFields(v);
    return;
  }
  std::vector<MaterialField> fields;
  if (!v.IsReading())
    for (const auto& m : _materials) fields.push_back(MaterialField::From(m));
  v("_materials", fields);
  if (v.IsReading()) {
    std::vector<std::shared_ptr<Material>> materials;
    for (const auto& f : fields) materials.push_back(f.Resolve());
    if (!fields.empty()) SetSharedMaterials(std::move(materials));
  }
  v("_castShadows", _castShadows);
  v("_receiveShadows", _receiveShadows);
  SortingFields(v);
}

void Renderer::SortingFields(FieldVisitor& v) {
  VisitSortingLayer(v, _sortingLayerID);
  v("_sortingOrder", _sortingOrder);
}

void Renderer::CollectMeshDraws(const Mesh& mesh, const Matrix4x4& model, Vector3 center,
                                std::span<const Matrix4x4> bones, const Material* fallback,
                                std::vector<RenderItem>& out) const {
  const auto& materials = GetSharedMaterials();
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    Mesh::SubMeshRange range = mesh.GetSubMeshRange(s);
    if (range.indexCount == 0) continue;
    const Material* material = nullptr;
    // With 2 materials and 4 sub-meshes, the slots used are 0, 1, 1, 1.
    if (!materials.empty())
      material = materials[static_cast<std::size_t>(std::min<int>(s, static_cast<int>(materials.size()) - 1))].get();
    // Covers a renderer without slots and an empty slot alike. SortItems reads the material
    // unchecked, so `fallback` must not be null where either can occur.
    if (!material) material = fallback;
    RenderItem item;
    item.renderer = this;
    // Only the address is kept, so the mesh must outlive the drawing of `out`.
    item.mesh = &mesh;
    item.indexStart = range.indexStart;
    item.indexCount = range.indexCount;
    item.topology = range.topology;
    item.material = material;
    item.model = model;
    item.bones = bones;
    item.center = center;
    item.castShadows = GetCastShadows();
    item.receiveShadows = GetReceiveShadows();
    out.push_back(item);
  }
}

}  // namespace engine
