#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/render/BoneWeight.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/Vertex.h"
#include "engine/render/VertexLayout.h"

namespace engine {

class IGraphicsDevice;

// Geometry built from code or by the primitive makers: positions with optional normals, tangents,
// colours, two sets of texture coordinates and bone weights per vertex, and one index list per
// sub-mesh (each drawn with its renderer's material of the same number). Front faces wind clockwise
// as seen from the front, as the engine's left-handed axes have it. Meshes are shared by the
// renderers that draw them (std::shared_ptr).
class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  static std::shared_ptr<Mesh> Create(std::string name = "Mesh");

  std::uint64_t InstanceId() const { return _instanceId; }
  const std::string& GetName() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // Setting the positions recalculates the bounds. The other attributes must come with one entry per
  // vertex or not at all: the device buffer holds only those the mesh has, and a shader reading a
  // normal, colour or texture coordinate the mesh lacks gets zero, white and (0, 0).
  void SetVertices(std::vector<Vector3> vertices);
  const std::vector<Vector3>& GetVertices() const { return _vertices; }
  void SetNormals(std::vector<Vector3> normals);
  const std::vector<Vector3>& GetNormals() const { return _normals; }
  void SetColors(const std::vector<Color>& colors);
  void SetColors32(std::vector<Color32> colors);
  const std::vector<Color32>& GetColors32() const { return _colors; }
  void SetUV(std::vector<Vector2> uv);
  const std::vector<Vector2>& GetUV() const { return _uv; }
  // The second set of texture coordinates.
  void SetUV2(std::vector<Vector2> uv);
  const std::vector<Vector2>& GetUV2() const { return _uv2; }
  // Tangents: xyz along the texture's u, w the sign of the bitangent (+1 or -1).
  void SetTangents(std::vector<Vector4> tangents);
  const std::vector<Vector4>& GetTangents() const { return _tangents; }
  int VertexCount() const { return static_cast<int>(_vertices.size()); }
  // The attributes the mesh has: positions, and each of the others given with one entry per vertex.
  VertexAttributes Layout() const;
  // The device buffer's layout: the attributes the mesh has, interleaved in location order.
  VertexBufferLayout BufferLayout() const;

  // A new mesh with the same name and geometry, for one object to change.
  std::shared_ptr<Mesh> Clone() const;

  // Triangles (three indices each) or lines (two each) of one sub-mesh. Indices outside the
  // vertices are refused with an error.
  void SetTriangles(std::vector<int> triangles, int submesh = 0);
  void SetIndices(std::vector<int> indices, EMeshTopology topology, int submesh = 0);
  const std::vector<int>& GetTriangles(int submesh = 0) const;
  EMeshTopology GetTopology(int submesh = 0) const;
  int SubMeshCount() const { return static_cast<int>(_submeshes.size()); }
  void SetSubMeshCount(int count);

  // Smooth normals: the area-weighted average of the faces around each vertex. Meshes with a flat
  // look give every face its own vertices, as the primitives do.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& GetBounds() const { return _bounds; }
  void SetBounds(const Bounds& bounds) { _bounds = bounds; }
  void Clear();

  // Skinning: per vertex the bones that move it (one entry per vertex or none), and per bone its
  // name and bind pose (the inverse of the bone's world matrix in the pose the mesh was modelled
  // in). A mesh without bone weights is rigid.
  void SetBoneWeights(std::vector<BoneWeight> weights);
  const std::vector<BoneWeight>& GetBoneWeights() const { return _boneWeights; }
  void SetBones(std::vector<std::string> names, std::vector<Matrix4x4> bindPoses);
  const std::vector<std::string>& GetBoneNames() const { return _boneNames; }
  const std::vector<Matrix4x4>& GetBindPoses() const { return _bindPoses; }
  bool IsSkinned() const { return !_boneWeights.empty() && !_bindPoses.empty(); }

  // The primitive this mesh is the shared copy of ("Cube", ...), empty for other meshes.
  const std::string& PrimitiveName() const { return _primitive; }
  void SetPrimitiveName(std::string name) { _primitive = std::move(name); }

  struct SubMeshRange {
    int indexStart;
    int indexCount;
    EMeshTopology topology;
  };
  SubMeshRange GetSubMeshRange(int submesh) const;
  // The device mesh, uploaded again when something changed since the last draw.
  std::uint32_t Prepare(IGraphicsDevice& device) const;
  std::uint64_t Version() const { return _version; }

 private:
  struct SubMesh {
    std::vector<int> indices;
    EMeshTopology topology = EMeshTopology::Triangles;
  };
  void Touch() { ++_version; }

  std::string _name;
  std::string _primitive;
  std::uint64_t _instanceId;
  std::vector<Vector3> _vertices;
  std::vector<Vector3> _normals;
  std::vector<Color32> _colors;
  std::vector<Vector2> _uv;
  std::vector<Vector2> _uv2;
  std::vector<Vector4> _tangents;
  std::vector<SubMesh> _submeshes;
  std::vector<BoneWeight> _boneWeights;
  std::vector<std::string> _boneNames;
  std::vector<Matrix4x4> _bindPoses;
  Bounds _bounds;
  std::uint64_t _version = 1;
  mutable GpuHandle _gpu;
};

}  // namespace engine
