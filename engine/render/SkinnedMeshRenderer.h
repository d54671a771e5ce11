#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ref.h"
#include "engine/render/BoneWeight.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class Transform;

// Draws a skinned mesh bent by bones: transforms of the object's tree, one per bone of the mesh in
// its order, each moving the vertices weighted to it from the pose the mesh was modelled in (the
// mesh's bind poses) to where the bone is now. Skinned on the GPU: one draw per sub-mesh, whatever
// the number of bones.
//
//   {"type": "SkinnedMeshRenderer", "fields": {"_mesh": "characters/Cowboy.glb#Body",
//    "_rootBone": {"ref": 2}, "_materials": [{"_shader": "Standard"}]}}
//
// Bones left out are found by the mesh's bone names at or under the root bone (under the object's
// parent without one) when first needed; copies remap bones that lie inside the copied tree, as
// every reference. Several renderers can share one skeleton, each with its own mesh.
//
// The skin matrices (bone world matrix times bind pose) are worked out once per frame, when the
// render front end first needs the renderer (its bounds for culling: after animation, inverse
// kinematics and every late update), into a buffer kept between frames; further cameras and the
// shadow pass reuse them. The bounds follow the bones: each bone's box of the vertices it moves,
// taken to where the bone is.
//
// A mesh without bones, one with more than MAX_BONES, or a bone that cannot be found is refused
// with one error naming the renderer and the mesh, and nothing is drawn.
class SkinnedMeshRenderer : public Renderer {
  HN_TYPE(SkinnedMeshRenderer, Renderer)

  // The most bones a skinned mesh may have (the palette of one draw).
  static constexpr int MAX_BONES = MAX_SKIN_BONES;

  const std::shared_ptr<Mesh>& GetSharedMesh() const { return _mesh.Shared(); }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  const AssetRef<Mesh>& GetMeshAsset() const { return _mesh; }
  void SetMeshAsset(AssetRef<Mesh> mesh);

  // In the mesh's bone order; empty until found or set.
  const std::vector<Ref<Transform>>& GetBones() const { return _bones; }
  void SetBones(std::vector<Ref<Transform>> bones);
  Transform* GetRootBone() const;
  void SetRootBone(Transform* root);

  // This frame's skin matrices, one per bone; empty while the renderer is refused.
  std::span<const Matrix4x4> GetSkinMatrices() const;

  Bounds GetBounds() const override;
  bool HasGeometry() const override;
  void CollectDraws(const RenderView& view, std::vector<RenderItem>& out) override;
  void Fields(FieldVisitor& v) override;

  // Starts a frame of skinning in the current world: skin matrices are worked out again when next
  // needed. The render front end calls it.
  static void NextFrame();

 protected:
  void OnCreate() override;

 private:
  // Finds missing bones and checks the mesh against them; false (logged once per change) when
  // this renderer cannot draw.
  bool Ready() const;
  void Refuse(const std::string& reason) const;
  // This frame's skin matrices and bounds, once per frame; false when a bone is gone.
  bool UpdateSkin() const;
  void Changed();

  AssetRef<Mesh> _mesh;
  mutable std::vector<Ref<Transform>> _bones;
  Ref<Transform> _rootBone;
  // Per mesh version: each bone's box (bind space) around the vertices it moves.
  mutable std::vector<Bounds> _boneBounds;
  mutable std::vector<bool> _boneMoves;
  mutable std::uint64_t _checkedVersion = 0;
  mutable const Mesh* _checkedMesh = nullptr;
  mutable bool _ready = false;
  mutable bool _bonesFound = false;  // by name, for the mesh checked
  // Kept between frames: the skin matrices and the world box of the frame they were made in.
  mutable std::vector<Matrix4x4> _skin;
  mutable Bounds _worldBounds;
  mutable std::uint64_t _skinFrame = 0;
};

}  // namespace engine
