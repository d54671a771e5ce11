/*
 * Draws a mesh in the pose of its bones by keeping one skin matrix per bone and a world box around
 * the result. The queries for matrices, bounds, geometry and draws first call Ready, which checks
 * the mesh and its bones once per mesh version, and then UpdateSkin, which does the bone
 * arithmetic once per frame counter value. Both keep their results in mutable members, so const
 * queries can fill them. The setters and a read of the fields go through Changed, which drops both
 * results; bone movement is noticed only after NextFrame.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshAssets.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Held per world. It starts at 1 so that a renderer's _skinFrame of 0 matches no frame and means
// "not worked out yet".
struct SkinFrame {
  std::uint64_t counter = 1;
};
std::uint64_t SkinFrameCounter() { return World::Current().Get<SkinFrame>().counter; }

// The first transform named `name` at or under `root`, depth first.
Transform* FindBone(Transform& root, const std::string& name) {
  // A parent is tested before its children, so of two bones with the same name the one met first
  // wins.
  if (root.GetSceneObject().GetName() == name) return &root;
  for (int i = 0, n = root.ChildCount(); i < n; ++i)
    if (Transform* found = FindBone(*root.GetChild(i), name)) return found;
  return nullptr;
}

}  // namespace

// Touches no renderer: each compares its own _skinFrame with the counter when next asked, so one
// that is not asked costs nothing.
void SkinnedMeshRenderer::NextFrame() { ++World::Current().Get<SkinFrame>().counter; }

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = AssetRef<Mesh>(std::string(), std::move(mesh));
  Changed();
}

void SkinnedMeshRenderer::SetMeshAsset(AssetRef<Mesh> mesh) {
  _mesh = std::move(mesh);
  Changed();
}

void SkinnedMeshRenderer::SetBones(std::vector<Ref<Transform>> bones) {
  _bones = std::move(bones);
  Changed();
  // Marks the list as the caller's own, so Ready keeps it when the mesh changes; an empty list is
  // still filled by name.
  _bonesFound = false;
}

Transform* SkinnedMeshRenderer::GetRootBone() const { return _rootBone.Get(); }

// Bones found by name are searched again under the new root, because Changed makes Ready run in
// full and drop them. Bones that were set stay as they are.
void SkinnedMeshRenderer::SetRootBone(Transform* root) {
  _rootBone = root;
  Changed();
}

void SkinnedMeshRenderer::OnCreate() {
  // A copy is made ahead of need (a pool's idle copy) and first drawn in play: the room for its
  // bones, their boxes and its skin is made now, so that its first draw does not allocate.
  const Mesh* mesh = _mesh.Shared().get();
  if (!mesh) return;
  // Capped because Ready refuses a mesh with more bones anyway.
  const std::size_t count = std::min(mesh->GetBindPoses().size(), static_cast<std::size_t>(MAX_BONES));
  // Reserves without resizing: Ready looks bones up by name only while _bones is empty.
  _bones.reserve(count);
  _boneBounds.reserve(count);
  _boneMoves.reserve(count);
  _skin.reserve(count);
}

// A null _checkedMesh fails Ready's comparison and forces a full check; a zero _skinFrame forces
// new matrices. _bones is left for Ready to judge by _bonesFound.
void SkinnedMeshRenderer::Changed() {
  _checkedMesh = nullptr;
  _checkedVersion = 0;
  _skinFrame = 0;
}

// The false _ready is what Ready then returns from its cached result, so the error is logged once
// and not on each query, until Changed or a new mesh version.
void SkinnedMeshRenderer::Refuse(const std::string& reason) const {
  Log::Error("SkinnedMeshRenderer on \"{}\": mesh \"{}\" {}; nothing is drawn", GetSceneObject().GetName(),
             _mesh.Path().empty() && _mesh ? _mesh->GetName() : _mesh.Path(), reason);
  _ready = false;
}

bool SkinnedMeshRenderer::Ready() const {
  const Mesh* mesh = _mesh.Shared().get();
  // A null mesh does not count as checked, so it falls through to the quiet return below.
  if (mesh == _checkedMesh && mesh && mesh->Version() == _checkedVersion) return _ready;
  // Bones found for another mesh are found again for this one.
  if (_bonesFound) _bones.clear();
  _bonesFound = false;
  _checkedMesh = mesh;
  _checkedVersion = mesh ? mesh->Version() : 0;
  // Matrices already made this frame belong to the earlier mesh or bones.
  _skinFrame = 0;
  // Set before the checks so that an early return leaves a refusal behind.
  _ready = false;
  if (!mesh || mesh->VertexCount() == 0) return false;
  const auto& names = mesh->GetBoneNames();
  const auto& weights = mesh->GetBoneWeights();
  std::size_t count = mesh->GetBindPoses().size();
  if (!mesh->IsSkinned() || weights.size() != static_cast<std::size_t>(mesh->VertexCount())) {
    Refuse("has no bones and weights for its vertices");
    return false;
  }
  if (count > static_cast<std::size_t>(MAX_BONES)) {
    Refuse(fmt::format("has {} bones, more than the {} one skinned draw can take", count, MAX_BONES));
    return false;
  }
  // Only slots with a weight are checked: with 20 bones, bone 20 at weight 0.5 is refused, while
  // bone -1 at weight 0 passes. The box loop below skips the same slots, so its index stays in
  // range.
  for (const BoneWeight& w : weights)
    for (int k = 0; k < 4; ++k)
      if (w.weights[k] != 0.0f && (w.bones[k] < 0 || static_cast<std::size_t>(w.bones[k]) >= count)) {
        Refuse(fmt::format("weights a vertex to bone {} of its {}", w.bones[k], count));
        return false;
      }
  if (_bones.empty()) {
    Transform* root = _rootBone.Get();
    if (!root) root = GetTransform().GetParent() ? GetTransform().GetParent() : &GetTransform();
    // Found into the room OnCreate made, if it did.
    for (std::size_t b = 0; b < count; ++b) {
      Transform* bone = FindBone(*root, names[b]);
      if (!bone) {
        // A partly filled list would pass for bones the caller set and end the search by name.
        _bones.clear();
        Refuse(fmt::format("names bone \"{}\", which is not under \"{}\"", names[b], root->GetSceneObject().GetName()));
        return false;
      }
      _bones.emplace_back(bone);
    }
    _bonesFound = true;
  }
  if (_bones.size() != count) {
    Refuse(fmt::format("has {} bones, the renderer {}", count, _bones.size()));
    return false;
  }
  for (const Ref<Transform>& b : _bones)
    if (!b) {
      Refuse("is given a bone that is gone");
      return false;
    }
  // Each bone's box around the vertices it moves; the skinned vertex lies in the box of the
  // blend of these boxes, so their union taken to the bones holds the whole mesh.
  _boneBounds.assign(count, Bounds());
  _boneMoves.assign(count, false);
  const auto& vertices = mesh->GetVertices();
  for (std::size_t i = 0; i < vertices.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      // A bone's first vertex sets its box to a point and later ones grow it: x values 1 and 3
      // give a box from 1 to 3.
      if (weights[i].weights[k] == 0.0f) continue;
      auto b = static_cast<std::size_t>(weights[i].bones[k]);
      if (!_boneMoves[b])
        _boneBounds[b] = Bounds(vertices[i], Vector3::Zero());
      else
        _boneBounds[b].Encapsulate(vertices[i]);
      _boneMoves[b] = true;
    }
  // UpdateSkin loops over this size, so it must equal that of the bones, boxes and bind poses.
  _skin.resize(count);
  _ready = true;
  return true;
}

// Needs a true Ready just before it, since it uses the mesh and indexes the bone arrays unchecked.
bool SkinnedMeshRenderer::UpdateSkin() const {
  std::uint64_t frame = SkinFrameCounter();
  if (_skinFrame == frame) return _ready;
  _skinFrame = frame;
  const auto& bindPoses = _mesh->GetBindPoses();
  bool any = false;
  for (std::size_t b = 0; b < _skin.size(); ++b) {
    const Transform* bone = _bones[b].Get();
    if (!bone) {
      // A bone destroyed stops the drawing until the renderer is given a mesh or bones again.
      Refuse(fmt::format("lost its bone \"{}\"", _mesh->GetBoneNames()[b]));
      return false;
    }
    _skin[b] = bone->LocalToWorldMatrix() * bindPoses[b];
    // Its matrix is still needed to keep the palette in bone order, but with no vertices it adds
    // nothing to the box.
    if (!_boneMoves[b]) continue;
    Bounds box = GeometryUtility::TransformBounds(_boneBounds[b], _skin[b]);
    if (!any)
      _worldBounds = box;
    else
      _worldBounds.Encapsulate(box);
    any = true;
  }
  if (!any) _worldBounds = Bounds(GetTransform().GetPosition(), Vector3::Zero());
  return true;
}

// The span views _skin itself, so the next frame's update overwrites what it shows.
std::span<const Matrix4x4> SkinnedMeshRenderer::GetSkinMatrices() const {
  if (!Ready() || !UpdateSkin()) return {};
  return _skin;
}

bool SkinnedMeshRenderer::HasGeometry() const { return Ready() && UpdateSkin(); }

Bounds SkinnedMeshRenderer::GetBounds() const {
  if (!Ready() || !UpdateSkin()) return Bounds(GetTransform().GetPosition(), Vector3::Zero());
  return _worldBounds;
}

void SkinnedMeshRenderer::CollectDraws(const RenderView&, std::vector<RenderItem>& out) {
  if (!Ready() || !UpdateSkin()) return;
  // The identity stands in for the object's matrix because the skin matrices already lead to world
  // space.
  CollectMeshDraws(*_mesh, Matrix4x4::Identity(), _worldBounds.center, _skin, MeshRenderer::DefaultMaterial().get(),
                   out);
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  MeshAssets::Register();
  v("_mesh", _mesh);
  v("_bones", _bones);
  v("_rootBone", _rootBone);
  if (v.IsReading()) {
    Changed();
    // Bones that were read count as set by the caller and outlast a change of mesh.
    _bonesFound = false;
  }
}

}  // namespace engine
