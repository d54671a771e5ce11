/*
 * Merges static mesh renderers that look alike into world-space meshes and takes changed ones out
 * again. Combine walks a scene, groups the renderers that Mergeable accepts by layer, shadow flags
 * and SameLook, and keeps groups of two or more. Each member is stored with a snapshot of its
 * matrix, mesh and material versions; Update compares these with the live state, lets changed
 * members leave and rebuilds what remains. A renderer points back to its batch through
 * `_staticBatch`, which is set in Combine and cleared in Leave or by the batch's destructor, so
 * list and pointer must change together.
 */
#include "engine/render/StaticBatching.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

struct BatchState {
  // A vector of unique_ptr claims to be copyable although copying it does not compile; the deleted
  // copies make the type itself answer correctly.
  BatchState() = default;
  BatchState(const BatchState&) = delete;
  BatchState& operator=(const BatchState&) = delete;
  std::vector<std::unique_ptr<StaticBatch>> batches;
  std::vector<int> combinedScenes;  // ids of the loaded scenes already combined
  bool enabled = true;
};
BatchState& S() { return World::Current().Get<BatchState>(); }

// Two materials draw alike but for their main colour: the same shader, keywords, queue, pass
// states and every other value.
bool SameLook(const MaterialState& a, const MaterialState& b) {
  // The equal value counts also let the loop below index both lists with one counter.
  if (a.shader != b.shader || a.keywords != b.keywords || a.queue != b.queue || !(a.forward == b.forward) ||
      a.castsShadows != b.castsShadows || !(a.shadowCaster == b.shadowCaster) || a.values.size() != b.values.size())
    return false;
  const int color = Material::COLOR_ID();
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    const MaterialValue& x = a.values[i];
    const MaterialValue& y = b.values[i];
    // Values are compared position by position, so the same values in another order count as a
    // different look. The main colour may differ in value but must be present in both.
    if (x.id != y.id || x.type != y.type || x.texture != y.texture) return false;
    if (x.id != color && !(x.value == y.value)) return false;
  }
  return true;
}

// The one material a renderer draws all of its mesh with, when it can join a batch.
const Material* Mergeable(const MeshRenderer& renderer, const Mesh*& mesh) {
  const SceneObject& o = renderer.GetSceneObject();
  if (!o.IsStatic() || !renderer.IsEnabled() || !o.ActiveInHierarchy() || renderer.InStaticBatch()) return nullptr;
  const MeshFilter* filter = o.GetComponent<MeshFilter>();
  mesh = filter ? filter->GetSharedMesh().get() : nullptr;
  if (!mesh || mesh->VertexCount() == 0 || mesh->IsSkinned() || mesh->SubMeshCount() == 0) return nullptr;
  const auto& materials = renderer.GetSharedMaterials();
  const Material* material = materials.empty() ? nullptr : materials.front().get();
  for (int s = 0; s < mesh->SubMeshCount(); ++s) {
    if (mesh->GetTopology(s) != EMeshTopology::Triangles) return nullptr;
    // Submeshes beyond the last material use that last one: 3 submeshes with 2 materials take
    // slots 0, 1, 1. With no materials the index is meaningless, and the empty test below keeps it
    // from being used.
    const auto slot = static_cast<std::size_t>(std::min<int>(s, static_cast<int>(materials.size()) - 1));
    if (!materials.empty() && materials[slot].get() != material) return nullptr;
  }
  // Reached with null only when every slot in use is empty, so the whole mesh draws with the
  // default.
  if (!material) material = MeshRenderer::DefaultMaterial().get();
  if (material->GetRenderQueue() > OPAQUE_QUEUE_END) return nullptr;  // sorted one by one
  return material;
}

// Multiplies channels as fractions of 255, rounded to nearest: 255 leaves the other value
// unchanged, and 128 with 64 gives (8192 + 127) / 255 = 32.
Color32 Multiply(Color32 a, Color32 b) {
  auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The normal matrix (the inverse transpose of the model's 3 x 3), applied as the devices apply it:
// the normal is left unnormalised, so it interpolates as it did.
Vector3 TransformNormal(const Matrix4x4& inverse, Vector3 n) {
  // Row and column are swapped when reading `inverse`, which gives the transpose without building
  // it. With x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the
  // stretched surface.
  return {inverse(0, 0) * n.x + inverse(1, 0) * n.y + inverse(2, 0) * n.z,
          inverse(0, 1) * n.x + inverse(1, 1) * n.y + inverse(2, 1) * n.z,
          inverse(0, 2) * n.x + inverse(1, 2) * n.y + inverse(2, 2) * n.z};
}

// Build needs only the sign: a scale of (-1, 1, 1) gives -1, a mirroring.
float Determinant3(const Matrix4x4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

}  // namespace

// Writes through the raw member pointers, so a renderer must have left its batch before it is
// destroyed.
StaticBatch::~StaticBatch() {
  for (const Member& m : _members) m.renderer->_staticBatch = nullptr;
}

const Bounds& StaticBatch::GetBounds() const { return _mesh->GetBounds(); }

bool StaticBatch::Contains(const Renderer& renderer) const {
  return std::any_of(_members.begin(), _members.end(), [&](const Member& m) { return m.renderer == &renderer; });
}

// No model matrix is set because the vertices are already in world space. Build has put every
// member's triangles into submesh 0, so one item covers them all.
void StaticBatch::CollectDraws(std::vector<RenderItem>& out) const {
  RenderItem item;
  item.mesh = _mesh.get();
  item.indexStart = 0;
  item.indexCount = static_cast<int>(_mesh->GetTriangles(0).size());
  item.material = _material.get();
  item.center = _mesh->GetBounds().center;
  item.castShadows = _castShadows;
  item.receiveShadows = _receiveShadows;
  out.push_back(item);
}

void StaticBatch::MarkVisible() const {
  for (const Member& m : _members) m.renderer->MarkVisible();
}

// Only marks the batch dirty, so several members leaving in one frame cost a single rebuild.
// Erasing shifts the members behind it, which matters to a caller that is looping over them.
void StaticBatch::Leave(Renderer& renderer) {
  auto it = std::find_if(_members.begin(), _members.end(), [&](const Member& m) { return m.renderer == &renderer; });
  if (it == _members.end()) return;
  renderer._staticBatch = nullptr;
  _members.erase(it);
  _dirty = true;
}

bool StaticBatch::Unchanged(const Member& m) const {
  const Renderer& r = *m.renderer;
  const SceneObject& o = r.GetSceneObject();
  if (!r.IsEnabled() || !o.ActiveInHierarchy() || o.GetLayer() != _layer) return false;
  if (r.GetCastShadows() != _castShadows || r.GetReceiveShadows() != _receiveShadows) return false;
  const MeshFilter* filter = o.GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->GetSharedMesh().get() : nullptr;
  // The stored mesh is never null, so a renderer that lost its mesh fails the first test before
  // `mesh` is dereferenced.
  if (mesh != m.mesh || mesh->Version() != m.meshVersion) return false;
  const auto& materials = r.GetSharedMaterials();
  const Material* material = materials.empty() ? nullptr : materials.front().get();
  if (!material) material = MeshRenderer::DefaultMaterial().get();
  if (material != m.material || material->Version() != m.materialVersion) return false;
  // An exact comparison: even the smallest movement makes the member leave.
  return r.GetTransform().LocalToWorldMatrix() == m.world;
}

void StaticBatch::Build() {
  std::vector<Vector3> positions, normals;
  std::vector<Color32> colors;
  std::vector<Vector2> uv;
  std::vector<int> indices;
  for (const Member& m : _members) {
    const Mesh& mesh = *m.mesh;
    // Shifts a mesh's indices past the vertices already added: after a mesh of 24 vertices, index
    // 0 of the next becomes 24.
    const int base = static_cast<int>(positions.size());
    const Matrix4x4 inverse = m.world.Inverse();
    // The object's colour moves into its vertices, since the batch material is white and one draw
    // has only one main colour.
    const Color32 tint = Color32::From(m.material->GetColor());
    const auto& vp = mesh.GetVertices();
    const auto& vn = mesh.GetNormals();
    const auto& vc = mesh.GetColors32();
    const auto& vt = mesh.GetUV();
    for (std::size_t i = 0; i < vp.size(); ++i) {
      positions.push_back(m.world.MultiplyPoint3x4(vp[i]));
      // Every vertex gets an entry in all four arrays, so they stay equally long when a mesh lacks
      // a stream: a zero normal, the plain tint or a zero UV stands in.
      normals.push_back(vn.size() == vp.size() ? TransformNormal(inverse, vn[i]) : Vector3());
      colors.push_back(vc.size() == vp.size() ? Multiply(tint, vc[i]) : tint);
      uv.push_back(vt.size() == vp.size() ? vt[i] : Vector2());
    }
    // A mirroring matrix turns the winding; in world space the faces are wound back.
    const bool mirrored = Determinant3(m.world) < 0.0f;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
      const auto& triangles = mesh.GetTriangles(s);
      for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        indices.push_back(base + triangles[t]);
        // For a mirrored member, triangle (0, 1, 2) is stored as (0, 2, 1).
        indices.push_back(base + triangles[mirrored ? t + 2 : t + 1]);
        indices.push_back(base + triangles[mirrored ? t + 1 : t + 2]);
      }
    }
  }
  if (!_mesh) _mesh = Mesh::Create("Static batch");
  // Emptied before refilling, so that no old index can refer to a vertex the new, perhaps shorter,
  // arrays lack.
  _mesh->Clear();
  _mesh->SetVertices(std::move(positions));
  _mesh->SetNormals(std::move(normals));
  _mesh->SetColors32(std::move(colors));
  _mesh->SetUV(std::move(uv));
  _mesh->SetTriangles(std::move(indices));
  _mesh->RecalculateBounds();
  _dirty = false;
}

int StaticBatching::Combine(Scene& scene) {
  BatchState& s = S();
  std::vector<MeshRenderer*> renderers;
  std::vector<SceneObject*> stack;
  for (const auto& root : scene.Roots()) stack.push_back(root.get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Skips the whole subtree, as its children are never pushed.
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    if (o->IsStatic())
      for (MeshRenderer* r : o->GetComponents<MeshRenderer>()) renderers.push_back(r);
    // Pushed in reverse, so the first child is popped first and its subtree is finished before its
    // siblings.
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
  }
  // Groups in the order of their first member, members in scene order.
  std::vector<std::unique_ptr<StaticBatch>> made;
  for (MeshRenderer* r : renderers) {
    const Mesh* mesh = nullptr;
    const Material* material = Mergeable(*r, mesh);
    if (!material) continue;
    const int layer = r->GetSceneObject().GetLayer();
    StaticBatch* batch = nullptr;
    // Comparing with the first member is enough, since each later one was matched against that
    // same member.
    for (auto& b : made)
      if (b->_layer == layer && b->_castShadows == r->GetCastShadows() &&
          b->_receiveShadows == r->GetReceiveShadows() &&
          SameLook(b->_members.front().material->State(), material->State())) {
        batch = b.get();
        break;
      }
    if (!batch) {
      made.push_back(std::unique_ptr<StaticBatch>(new StaticBatch()));
      batch = made.back().get();
      batch->_layer = layer;
      batch->_castShadows = r->GetCastShadows();
      batch->_receiveShadows = r->GetReceiveShadows();
    }
    // The snapshot that Unchanged later checks and Build reads.
    batch->_members.push_back(
        {r, r->GetTransform().LocalToWorldMatrix(), mesh, mesh->Version(), material, material->Version()});
  }
  int count = 0;
  for (auto& b : made) {
    // A group of one is dropped with `made`. Its renderer has not been given a `_staticBatch` yet,
    // so it goes on drawing itself.
    if (b->_members.size() < 2) continue;
    b->_material = Material::Copy(*b->_members.front().material);
    b->_material->SetName(b->_members.front().material->GetName() + " (Static batch)");
    b->_material->SetColor(Color::White());
    for (const auto& m : b->_members) m.renderer->_staticBatch = b.get();
    b->Build();
    // Moving the unique_ptr leaves the batch at its address, so the pointers just stored in the
    // renderers stay valid.
    s.batches.push_back(std::move(b));
    ++count;
  }
  return count;
}

void StaticBatching::Update() {
  BatchState& s = S();
  // Scenes loaded since the last frame.
  const int scenes = SceneManager::SceneCount();
  // Forgets the ids of scenes that are gone, so the list covers only present ones.
  std::erase_if(s.combinedScenes, [&](int id) {
    for (int i = 0; i < scenes; ++i)
      if (SceneManager::GetSceneAt(i)->GetId() == id) return false;
    return true;
  });
  if (s.enabled)
    for (int i = 0; i < scenes; ++i) {
      Scene* scene = SceneManager::GetSceneAt(i);
      if (!scene->IsLoaded() ||
          std::find(s.combinedScenes.begin(), s.combinedScenes.end(), scene->GetId()) != s.combinedScenes.end())
        continue;
      // Noted even if nothing merges, so each scene is walked once rather than every frame. While
      // combining is off no id is noted, and those scenes are picked up once it is on again.
      s.combinedScenes.push_back(scene->GetId());
      Combine(*scene);
    }
  // Members that changed leave; batches left with fewer than two give theirs back.
  for (auto& b : s.batches) {
    // Runs from the back because Leave erases from the same list: removing member 2 of 3 leaves 1
    // and 0 in place.
    for (std::size_t i = b->_members.size(); i-- > 0;)
      if (!b->Unchanged(b->_members[i])) b->Leave(*b->_members[i].renderer);
    // Comes after the loop, when the final count is known, and before the rebuild, so no mesh is
    // built for a single member.
    if (b->_members.size() == 1) b->Leave(*b->_members.front().renderer);
    if (b->_dirty && !b->_members.empty()) b->Build();
  }
  // Last, once all leaving is done; the batches removed have no members left to release.
  std::erase_if(s.batches, [](const std::unique_ptr<StaticBatch>& b) { return b->_members.empty(); });
}

// Refers to the live list of the current world, which Combine and Update change.
const std::vector<std::unique_ptr<StaticBatch>>& StaticBatching::Batches() { return S().batches; }
void StaticBatching::SetEnabled(bool enabled) { S().enabled = enabled; }
bool StaticBatching::IsEnabled() { return S().enabled; }

}  // namespace engine
