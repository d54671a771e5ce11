#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
std::uint64_t NextMeshId() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

Mesh::Mesh(std::string name) : _name(std::move(name)), _instanceId(NextMeshId()) { _submeshes.resize(1); }

Mesh::~Mesh() { Graphics::ReleaseMesh(_gpu); }

std::shared_ptr<Mesh> Mesh::Create(std::string name) { return std::make_shared<Mesh>(std::move(name)); }

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  _vertices = std::move(vertices);
  RecalculateBounds();
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  _normals = std::move(normals);
  Touch();
}

void Mesh::SetColors(const std::vector<Color>& colors) {
  _colors.resize(colors.size());
  std::transform(colors.begin(), colors.end(), _colors.begin(), [](Color c) { return Color32::From(c); });
  Touch();
}

void Mesh::SetColors32(std::vector<Color32> colors) {
  _colors = std::move(colors);
  Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  _uv = std::move(uv);
  Touch();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
  _boneWeights = std::move(weights);
  Touch();
}

void Mesh::SetBones(std::vector<std::string> names, std::vector<Matrix4x4> bindPoses) {
  _boneNames = std::move(names);
  _bindPoses = std::move(bindPoses);
  _boneNames.resize(_bindPoses.size());
  Touch();
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
  SetIndices(std::move(triangles), EMeshTopology::Triangles, submesh);
}

void Mesh::SetIndices(std::vector<int> indices, EMeshTopology topology, int submesh) {
  if (submesh < 0) {
    Log::Error("mesh \"{}\": sub-mesh {} does not exist", _name, submesh);
    return;
  }
  std::size_t per = topology == EMeshTopology::Triangles ? 3 : 2;
  if (indices.size() % per != 0) {
    Log::Error("mesh \"{}\": {} indices do not make whole {}", _name, indices.size(),
               topology == EMeshTopology::Triangles ? "triangles" : "lines");
    return;
  }
  for (int i : indices)
    if (i < 0 || i >= VertexCount()) {
      Log::Error("mesh \"{}\": index {} is outside its {} vertices", _name, i, VertexCount());
      return;
    }
  if (submesh >= SubMeshCount()) _submeshes.resize(static_cast<std::size_t>(submesh) + 1);
  _submeshes[static_cast<std::size_t>(submesh)] = {std::move(indices), topology};
  Touch();
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  static const std::vector<int> NONE;
  return submesh >= 0 && submesh < SubMeshCount() ? _submeshes[static_cast<std::size_t>(submesh)].indices : NONE;
}

EMeshTopology Mesh::GetTopology(int submesh) const {
  return submesh >= 0 && submesh < SubMeshCount() ? _submeshes[static_cast<std::size_t>(submesh)].topology
                                                  : EMeshTopology::Triangles;
}

void Mesh::SetSubMeshCount(int count) {
  _submeshes.resize(static_cast<std::size_t>(std::max(count, 1)));
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(_vertices.size());
  for (const SubMesh& s : _submeshes) {
    if (s.topology != EMeshTopology::Triangles) continue;
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      auto a = static_cast<std::size_t>(s.indices[i]), b = static_cast<std::size_t>(s.indices[i + 1]),
           c = static_cast<std::size_t>(s.indices[i + 2]);
      // Clockwise front faces in left-handed axes: this cross product points out of the front.
      Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) n = n.Normalized();
  _normals = std::move(normals);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  Vector3 lo = _vertices[0], hi = _vertices[0];
  for (const Vector3& v : _vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  _bounds.SetMinMax(lo, hi);
}

void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _colors.clear();
  _uv.clear();
  _boneWeights.clear();
  _boneNames.clear();
  _bindPoses.clear();
  _submeshes.assign(1, {});
  _bounds = {};
  Touch();
}

Mesh::SubMeshRange Mesh::GetSubMeshRange(int submesh) const {
  int start = 0;
  for (int i = 0; i < submesh && i < SubMeshCount(); ++i)
    start += static_cast<int>(_submeshes[static_cast<std::size_t>(i)].indices.size());
  if (submesh < 0 || submesh >= SubMeshCount()) return {0, 0, EMeshTopology::Triangles};
  const SubMesh& s = _submeshes[static_cast<std::size_t>(submesh)];
  return {start, static_cast<int>(s.indices.size()), s.topology};
}

std::uint32_t Mesh::Prepare(IGraphicsDevice& device) const {
  if (_gpu.device != device.Serial() || _gpu.id == 0) _gpu = {device.CreateMesh(), device.Serial(), 0};
  if (_gpu.version == _version) return _gpu.id;
  std::vector<Vertex> vertices(_vertices.size());
  bool normals = _normals.size() == _vertices.size();
  bool colors = _colors.size() == _vertices.size();
  bool uv = _uv.size() == _vertices.size();
  for (std::size_t i = 0; i < _vertices.size(); ++i) {
    vertices[i].position = _vertices[i];
    vertices[i].normal = normals ? _normals[i] : Vector3();
    vertices[i].color = colors ? _colors[i] : Color32(255, 255, 255, 255);
    vertices[i].uv = uv ? _uv[i] : Vector2();
  }
  std::vector<std::uint32_t> indices;
  for (const SubMesh& s : _submeshes)
    for (int i : s.indices) indices.push_back(static_cast<std::uint32_t>(i));
  device.UpdateMesh(_gpu.id, vertices, indices);
  if (_boneWeights.size() == _vertices.size() && !_vertices.empty()) device.UpdateMeshSkin(_gpu.id, _boneWeights);
  _gpu.version = _version;
  return _gpu.id;
}

}  // namespace engine
