/*
 * Holds a mesh as separate vertex arrays plus index lists per sub-mesh, and packs them into one
 * interleaved vertex buffer and one index buffer for the device. Setters store data and call
 * Touch; nothing reaches the device until Prepare finds its uploaded version out of date.
 * Attribute arrays may be set in any order, since Layout takes in those whose length matches the
 * vertices at the time. Indices are checked when set, so the vertices must be there first.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
// Counts from 1, so 0 is not a mesh id.
std::uint64_t NextMeshId() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

// A mesh starts with one empty sub-mesh, and SetSubMeshCount and Clear keep at least that one.
Mesh::Mesh(std::string name) : _name(std::move(name)), _instanceId(NextMeshId()) { _submeshes.resize(1); }

// Hands back the device mesh that Prepare recorded in _gpu.
Mesh::~Mesh() { Graphics::ReleaseMesh(_gpu); }

std::shared_ptr<Mesh> Mesh::Create(std::string name) { return std::make_shared<Mesh>(std::move(name)); }

// The bounds follow the positions here. The other arrays are not resized, so an attribute of
// another length drops out of the layout until it is set again.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
  _vertices = std::move(vertices);
  RecalculateBounds();
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  _normals = std::move(normals);
  Touch();
}

// Converts to the 8-bit form the mesh stores; SetColors32 takes that form directly.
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

void Mesh::SetUV2(std::vector<Vector2> uv) {
  _uv2 = std::move(uv);
  Touch();
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
  _tangents = std::move(tangents);
  Touch();
}

// An attribute counts when it has one entry per vertex: with 4 vertices and 3 normals the mesh is
// drawn without normals. Prepare relies on this to index the arrays without further checks.
VertexAttributes Mesh::Layout() const {
  std::size_t n = _vertices.size();
  VertexAttributes a = AttributeBit(EVertexAttribute::Position);
  // With no vertices, empty arrays would all match the length 0 and appear as present.
  if (n == 0) return a;
  if (_normals.size() == n) a |= AttributeBit(EVertexAttribute::Normal);
  if (_colors.size() == n) a |= AttributeBit(EVertexAttribute::Color);
  if (_uv.size() == n) a |= AttributeBit(EVertexAttribute::UV0);
  if (_tangents.size() == n) a |= AttributeBit(EVertexAttribute::Tangent);
  if (_uv2.size() == n) a |= AttributeBit(EVertexAttribute::UV1);
  if (_boneWeights.size() == n)
    a |= AttributeBit(EVertexAttribute::BoneIndices) | AttributeBit(EVertexAttribute::BoneWeights);
  return a;
}

// Describes one interleaved vertex. Position, normal and UV0, for instance, hold 12 + 12 + 8 = 32
// bytes of data.
VertexBufferLayout Mesh::BufferLayout() const {
  VertexAttributes a = Layout();
  VertexBufferLayout layout;
  auto has = [&](EVertexAttribute x) { return (a & AttributeBit(x)) != 0; };
  layout.Add(EVertexAttribute::Position, 3, EVertexFormat::Float32);
  if (has(EVertexAttribute::Normal)) layout.Add(EVertexAttribute::Normal, 3, EVertexFormat::Float32);
  if (has(EVertexAttribute::Color)) layout.Add(EVertexAttribute::Color, 4, EVertexFormat::UNorm8);
  if (has(EVertexAttribute::UV0)) layout.Add(EVertexAttribute::UV0, 2, EVertexFormat::Float32);
  if (has(EVertexAttribute::Tangent)) layout.Add(EVertexAttribute::Tangent, 4, EVertexFormat::Float32);
  if (has(EVertexAttribute::UV1)) layout.Add(EVertexAttribute::UV1, 2, EVertexFormat::Float32);
  // Indices and weights come from the same array, so Layout sets both bits together and one test
  // is enough.
  if (has(EVertexAttribute::BoneIndices)) {
    layout.Add(EVertexAttribute::BoneIndices, 4, EVertexFormat::Int16);
    layout.Add(EVertexAttribute::BoneWeights, 4, EVertexFormat::Float32);
  }
  return layout;
}

// The copy gets an id of its own, and _gpu is not copied: it makes its own device mesh, and
// neither destructor releases the other's.
std::shared_ptr<Mesh> Mesh::Clone() const {
  auto copy = Create(_name);
  copy->_vertices = _vertices;
  copy->_normals = _normals;
  copy->_colors = _colors;
  copy->_uv = _uv;
  copy->_uv2 = _uv2;
  copy->_tangents = _tangents;
  copy->_submeshes = _submeshes;
  copy->_boneWeights = _boneWeights;
  copy->_boneNames = _boneNames;
  copy->_bindPoses = _bindPoses;
  copy->_bounds = _bounds;
  return copy;
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
  _boneWeights = std::move(weights);
  Touch();
}

// The bind poses decide the bone count. With 3 poses and 2 names the third name is empty; surplus
// names are dropped.
void Mesh::SetBones(std::vector<std::string> names, std::vector<Matrix4x4> bindPoses) {
  _boneNames = std::move(names);
  _bindPoses = std::move(bindPoses);
  _boneNames.resize(_bindPoses.size());
  Touch();
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
  SetIndices(std::move(triangles), EMeshTopology::Triangles, submesh);
}

// All checks come before the first change, so a refused call leaves the mesh as it was.
void Mesh::SetIndices(std::vector<int> indices, EMeshTopology topology, int submesh) {
  if (submesh < 0) {
    Log::Error("mesh \"{}\": sub-mesh {} does not exist", _name, submesh);
    return;
  }
  // Three indices make a triangle; any other topology is counted in pairs. 7 indices are refused
  // for both.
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
  // Setting sub-mesh 3 on a mesh with one also creates 1 and 2, empty.
  if (submesh >= SubMeshCount()) _submeshes.resize(static_cast<std::size_t>(submesh) + 1);
  _submeshes[static_cast<std::size_t>(submesh)] = {std::move(indices), topology};
  Touch();
}

// Gives the sub-mesh's indices whatever its topology, so for lines they are pairs. An unknown
// sub-mesh yields a static empty list, which keeps the returned reference valid.
const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  static const std::vector<int> NONE;
  return submesh >= 0 && submesh < SubMeshCount() ? _submeshes[static_cast<std::size_t>(submesh)].indices : NONE;
}

EMeshTopology Mesh::GetTopology(int submesh) const {
  return submesh >= 0 && submesh < SubMeshCount() ? _submeshes[static_cast<std::size_t>(submesh)].topology
                                                  : EMeshTopology::Triangles;
}

// Lowering the count drops the last sub-meshes with their indices.
void Mesh::SetSubMeshCount(int count) {
  _submeshes.resize(static_cast<std::size_t>(std::max(count, 1)));
  Touch();
}

// Gives each vertex the combined direction of the triangles that use it. Triangles sharing a
// vertex are smoothed across it; vertices duplicated at an edge keep it hard. Line sub-meshes add
// nothing.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(_vertices.size());
  for (const SubMesh& s : _submeshes) {
    if (s.topology != EMeshTopology::Triangles) continue;
    // Written as i + 2 < size because size - 2 would wrap around for an empty list.
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      auto a = static_cast<std::size_t>(s.indices[i]), b = static_cast<std::size_t>(s.indices[i + 1]),
           c = static_cast<std::size_t>(s.indices[i + 2]);
      // Clockwise front faces in left-handed axes: this cross product points out of the front.
      Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
      // The cross product is added unnormalised. Its length is twice the triangle's area, so
      // larger triangles weigh more: legs of 1 and 2 at a right angle add a vector of length 2.
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) n = n.Normalized();
  _normals = std::move(normals);
  Touch();
}

// Covers all vertices, including those no index uses.
void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  // Starts from the first vertex, not from zero, which would pull the origin into the box: x
  // values 2 and 4 give 2 to 4, not 0 to 4.
  Vector3 lo = _vertices[0], hi = _vertices[0];
  for (const Vector3& v : _vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  _bounds.SetMinMax(lo, hi);
}

// The name, the id and the device mesh stay; the next Prepare uploads the empty content into that
// same device mesh.
void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _colors.clear();
  _uv.clear();
  _uv2.clear();
  _tangents.clear();
  _boneWeights.clear();
  _boneNames.clear();
  _bindPoses.clear();
  _submeshes.assign(1, {});
  _bounds = {};
  Touch();
}

// Locates a sub-mesh in the single index buffer that Prepare builds, counted in indices. With
// lists of 6, 3 and 12 indices, sub-mesh 2 starts at 9 and has 12. The order must match the loop
// in Prepare.
Mesh::SubMeshRange Mesh::GetSubMeshRange(int submesh) const {
  int start = 0;
  for (int i = 0; i < submesh && i < SubMeshCount(); ++i)
    start += static_cast<int>(_submeshes[static_cast<std::size_t>(i)].indices.size());
  if (submesh < 0 || submesh >= SubMeshCount()) return {0, 0, EMeshTopology::Triangles};
  const SubMesh& s = _submeshes[static_cast<std::size_t>(submesh)];
  return {start, static_cast<int>(s.indices.size()), s.topology};
}

// Returns the id of the device mesh, uploading first if the content has changed.
std::uint32_t Mesh::Prepare(IGraphicsDevice& device) const {
  // An id belongs to the device that gave it, so a different device serial calls for a new mesh,
  // recorded with version 0.
  if (_gpu.device != device.Serial() || _gpu.id == 0) _gpu = {device.CreateMesh(), device.Serial(), 0};
  if (_gpu.version == _version) return _gpu.id;
  VertexBufferLayout layout = BufferLayout();
  std::vector<std::byte> vertices(_vertices.size() * static_cast<std::size_t>(layout.stride));
  auto put = [&](std::size_t vertex, int offset, const void* data, std::size_t size) {
    // With a stride of 32, the attribute at offset 24 of vertex 2 is written at byte 2 * 32 + 24 =
    // 88.
    std::memcpy(vertices.data() + vertex * static_cast<std::size_t>(layout.stride) + static_cast<std::size_t>(offset),
                data, size);
  };
  for (int k = 0; k < layout.count; ++k) {
    const VertexAttributeFormat& f = layout.attributes[k];
    for (std::size_t i = 0; i < _vertices.size(); ++i) switch (f.attribute) {
        case EVertexAttribute::Position:
          put(i, f.offset, &_vertices[i], sizeof(Vector3));
          break;
        case EVertexAttribute::Normal:
          put(i, f.offset, &_normals[i], sizeof(Vector3));
          break;
        case EVertexAttribute::Color:
          put(i, f.offset, &_colors[i], sizeof(Color32));
          break;
        case EVertexAttribute::UV0:
          put(i, f.offset, &_uv[i], sizeof(Vector2));
          break;
        case EVertexAttribute::Tangent:
          put(i, f.offset, &_tangents[i], sizeof(Vector4));
          break;
        case EVertexAttribute::UV1:
          put(i, f.offset, &_uv2[i], sizeof(Vector2));
          break;
        case EVertexAttribute::BoneIndices: {
          // Bone numbers are clamped before they are narrowed to 16 bits: -1 becomes 0, where a
          // bare cast would make it 65535.
          std::uint16_t bones[4];
          for (int b = 0; b < 4; ++b)
            bones[b] = static_cast<std::uint16_t>(std::clamp(_boneWeights[i].bones[b], 0, 65535));
          put(i, f.offset, bones, sizeof(bones));
          break;
        }
        case EVertexAttribute::BoneWeights:
          put(i, f.offset, _boneWeights[i].weights.data(), sizeof(float) * 4);
          break;
      }
  }
  // The sub-meshes' lists are joined in order, which is what GetSubMeshRange counts on. SetIndices
  // let no negative index in, so the cast keeps the values.
  std::vector<std::uint32_t> indices;
  for (const SubMesh& s : _submeshes)
    for (int i : s.indices) indices.push_back(static_cast<std::uint32_t>(i));
  device.UpdateMesh(_gpu.id, layout, vertices, indices);
  // Recorded after the upload, so the next call returns early until something changes.
  _gpu.version = _version;
  return _gpu.id;
}

}  // namespace engine
