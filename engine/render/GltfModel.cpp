// tinygltf first: it includes its JSON library in its own way.
#include <tiny_gltf.h>
// clang-format off
#include "engine/render/GltfModel.h"
// clang-format on

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// A file of ours refers to nothing outside itself: external buffers and images are refused, never
// looked for on disk.
bool NoFileExists(const std::string&, void*) { return false; }
// Hands the path back unchanged, with no expansion of variables or home directories.
std::string NoExpand(const std::string& path, void*) { return path; }
// Returning false makes the load fail, and the text appended to `err` is what Parse then reports
// as its error.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "a model file refers to nothing outside itself (\"" + path + "\")\n";
  return false;
}
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "no files are written beside a model\n";
  return false;
}
// Returning true tells tinygltf that the image was dealt with, so a model that has embedded
// textures still loads for its geometry.
bool NoImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;  // images are not read
}

// Carries the reason for a refusal out of the nested readers. Parse catches it around Convert and
// turns it into its error text, so code that calls these readers from elsewhere needs a catch of
// its own.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a branch that yields no value, as for the topology in ReadMesh.
template <typename... Args>
[[noreturn]] void Refuse(fmt::format_string<Args...> format, Args&&... args) {
  throw Refused(fmt::format(format, std::forward<Args>(args)...));
}

// An unknown type gives 0. Access compares the component type with its caller's list first, so a 0
// does not reach the stride arithmetic.
std::size_t ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Counts numbers, not bytes, and knows nothing of column padding in small matrices. The calls to
// Access here ask for scalars, vectors and 4x4 matrices, which have none.
std::size_t ComponentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// One accessor, checked to lie inside its buffer: element i's components start at base + i * stride.
struct Elements {
  // Points into the tinygltf model's buffer, so an Elements is good just as long as that model
  // lives and its buffer is not resized.
  const unsigned char* base = nullptr;
  std::size_t stride = 0;
  std::size_t count = 0;
  std::size_t components = 0;
  int componentType = 0;
  bool normalized = false;

  // Reads through memcpy because a stride or offset from the file need not suit the type's
  // alignment. A double holds each of these types exactly, 32-bit unsigned integers included.
  // Neither index is checked: the caller keeps i below count and c below components.
  double Raw(std::size_t i, std::size_t c) const {
    const unsigned char* p = base + i * stride + c * ComponentSize(componentType);
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        std::int8_t v;
        std::memcpy(&v, p, 1);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }
  // A component as a float: normalized integers to [0, 1] (or [-1, 1]).
  float Float(std::size_t i, std::size_t c) const {
    // Floats pass through even when the accessor is marked normalized, and integers without that
    // mark keep their plain value.
    double v = Raw(i, c);
    if (!normalized || componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return static_cast<float>(v);
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
        // The signed range has one more step below zero than above: -128 / 127 is about -1.008,
        // which the max brings back to -1.
        return std::max(static_cast<float>(v / 127.0), -1.0f);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return static_cast<float>(v / 255.0);
      case TINYGLTF_COMPONENT_TYPE_SHORT:
        return std::max(static_cast<float>(v / 32767.0), -1.0f);
      default:
        return static_cast<float>(v / 65535.0);
    }
  }
};

// `what` names the accessor in errors ("mesh \"Hat\" POSITION").
Elements Access(const tinygltf::Model& m, int index, const std::string& what, std::initializer_list<int> types,
                std::initializer_list<int> componentTypes, bool normalizedIntegers) {
  // The checks go from accessor to buffer view to buffer, each index being proved before it is
  // used. What comes back can be read for i below count without further bounds checks. `types` and
  // `componentTypes` list what the caller can handle, and a failed check throws Refused.
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
    Refuse("{}: accessor {} does not exist", what, index);
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  // A sparse accessor keeps replacement values in separate views, so reading just its base data
  // would give wrong numbers without any sign of it.
  if (a.sparse.isSparse) Refuse("{}: sparse accessors are not read", what);
  if (std::find(types.begin(), types.end(), a.type) == types.end())
    Refuse("{}: accessor {} has the wrong type ({})", what, index, a.type);
  bool typeOk = std::find(componentTypes.begin(), componentTypes.end(), a.componentType) != componentTypes.end();
  // With normalizedIntegers set, an integer accessor has to be marked normalized. Otherwise a byte
  // 255 meant as 1.0 would come out as 255.
  if (!typeOk || (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && normalizedIntegers && !a.normalized))
    Refuse("{}: accessor {} has the wrong component type ({})", what, index, a.componentType);
  // Past this point the count is at least 1, which the `count - 1` in the range check relies on.
  if (a.count == 0) Refuse("{}: accessor {} has no elements", what, index);
  Elements e;
  e.count = a.count;
  e.components = ComponentCount(a.type);
  e.componentType = a.componentType;
  e.normalized = a.normalized;
  // glTF lets an accessor go without a buffer view, meaning zeros; such an accessor is refused
  // here.
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
    Refuse("{}: accessor {} has no buffer view", what, index);
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
    Refuse("{}: buffer view {} has no buffer", what, a.bufferView);
  const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
  // Written as a subtraction because offset plus length could wrap around with huge values from
  // the file. The first half of the test keeps the subtraction from wrapping.
  if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
    Refuse("{}: buffer view {} lies outside its buffer", what, a.bufferView);
  const std::size_t element = ComponentSize(a.componentType) * e.components;
  // A stride of 0 means the elements are tightly packed. A larger one is how interleaved vertices
  // are read.
  e.stride = v.byteStride ? v.byteStride : element;
  if (e.stride < element) Refuse("{}: buffer view {} has a stride below its elements' size", what, a.bufferView);
  if (e.count > 0) {
    // The last element needs just its own size, not a whole stride. With a view of 100 bytes,
    // offset 4, elements of 12 and stride 16, (100 - 4 - 12) / 16 = 5, so six elements fit and the
    // last ends at byte 96. The division avoids the overflow that count times stride could have.
    if (a.byteOffset > v.byteLength || element > v.byteLength - a.byteOffset ||
        (e.count - 1) > (v.byteLength - a.byteOffset - element) / e.stride)
      Refuse("{}: accessor {} ({} elements) lies outside its buffer view", what, index, e.count);
  }
  e.base = data.data() + v.byteOffset + a.byteOffset;
  return e;
}

constexpr std::initializer_list<int> FLOATS = {TINYGLTF_COMPONENT_TYPE_FLOAT};
// Goes with normalizedIntegers = true in the calls to Access, so that the integer forms arrive as
// fractions of 1.
constexpr std::initializer_list<int> FLOATS_OR_NORMALIZED = {
    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};

// Returns the accessor's index, or -1 when the primitive lacks the attribute. An index from the
// file is not checked here; Access does that.
int Attribute(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

// glTF's axes to ours and back: x mirrored.
Vector3 Mirror(Vector3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps a turn about the x axis and reverses turns about y and z, so y and z change
// sign. Like the other two overloads it is its own inverse, which is why reading and writing share
// it.
Quaternion Mirror(Quaternion q) { return {q.x, -q.y, -q.z, q.w}; }
// This is S * M * S with S = diag(-1, 1, 1, 1). Element (0, 0) is negated twice and so stays as it
// is, which is why the loop starts at 1. Products survive it: the mirror of A * B is the mirror of
// A times the mirror of B, so node and bind matrices still chain correctly.
Matrix4x4 Mirror(const Matrix4x4& m) {
  Matrix4x4 r = m;
  for (int i = 1; i < 4; ++i) {
    r(0, i) = -m(0, i);
    r(i, 0) = -m(i, 0);
  }
  return r;
}

// Joins the primitives of a glTF mesh into one Mesh with a submesh for each primitive. Vertices of
// distinct attribute sets are laid end to end: sets of 100 and 50 vertices get the bases 0 and
// 100, and the second set's index 3 becomes 103. The vertex arrays grow in step with the
// positions, even where a primitive lacks an attribute.
std::shared_ptr<Mesh> ReadMesh(const tinygltf::Model& m, std::size_t index) {
  const tinygltf::Mesh& gm = m.meshes[index];
  std::string name = gm.name.empty() ? "mesh" + std::to_string(index) : gm.name;
  std::string where = "mesh \"" + name + "\"";
  if (gm.primitives.empty()) Refuse("{} has no primitives", where);
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uv, uv2;
  std::vector<Vector4> tangents;
  std::vector<Color32> colors;
  std::vector<BoneWeight> weights;
  // One primitive with an attribute is enough to give it to the whole mesh. Vertices of primitives
  // without it keep the filler put in by the resize.
  bool hasNormals = false, hasUv = false, hasUv2 = false, hasTangents = false, hasColors = false, hasWeights = false;
  struct Part {
    std::vector<int> indices;
    EMeshTopology topology;
  };
  std::vector<Part> parts;
  // Primitives usually share one set of vertex attributes: read once, each primitive's indices
  // into the same vertices.
  std::map<std::map<std::string, int>, std::pair<std::size_t, std::size_t>> shared;  // -> base, count
  for (std::size_t pi = 0; pi < gm.primitives.size(); ++pi) {
    const tinygltf::Primitive& p = gm.primitives[pi];
    std::string at = where + " primitive " + std::to_string(pi);
    EMeshTopology topology;
    // A mode of -1 is tinygltf's value for a mode left out, and glTF's default is triangles.
    if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1)
      topology = EMeshTopology::Triangles;
    else if (p.mode == TINYGLTF_MODE_LINE)
      topology = EMeshTopology::Lines;
    else
      Refuse("{}: mode {} is not read (triangles and lines are)", at, p.mode);
    int position = Attribute(p, "POSITION");
    if (position < 0) Refuse("{} has no POSITION", at);
    Elements pos = Access(m, position, at + " POSITION", {TINYGLTF_TYPE_VEC3}, FLOATS, false);
    // The key is the whole map of attribute names to accessor indices, so two primitives share
    // vertices just when they name the same accessors throughout.
    auto known = shared.find(p.attributes);
    const std::size_t base = known != shared.end() ? known->second.first : positions.size();
    // Mesh indices are ints, so base plus count has to stay within INT_MAX. The casts to int
    // further down depend on this.
    if (pos.count > static_cast<std::size_t>(INT_MAX) - base) Refuse("{}: too many vertices", at);
    const std::size_t n = pos.count;
    if (known == shared.end()) {
      shared.emplace(p.attributes, std::make_pair(base, n));
      for (std::size_t i = 0; i < n; ++i) {
        Vector3 v{pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2)};
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
          Refuse("{}: position {} is not a finite number", at, i);
        positions.push_back(Mirror(v));
      }
      // The loops below run to n, the number of positions. A shorter attribute would be read past
      // its end, so a different count is refused first.
      auto sameCount = [&](const Elements& e, const char* attribute) {
        if (e.count != n) Refuse("{}: {} has {} elements for {} vertices", at, attribute, e.count, n);
      };
      // Resized whether or not there are normals. Skipping it would shift the normals of later
      // primitives against their positions. The same holds for the other attributes below.
      normals.resize(base + n);
      if (int normal = Attribute(p, "NORMAL"); normal >= 0) {
        Elements e = Access(m, normal, at + " NORMAL", {TINYGLTF_TYPE_VEC3}, FLOATS, false);
        sameCount(e, "NORMAL");
        for (std::size_t i = 0; i < n; ++i)
          normals[base + i] = Mirror(Vector3{e.Float(i, 0), e.Float(i, 1), e.Float(i, 2)});
        hasNormals = true;
      }
      uv.resize(base + n);
      if (int tex = Attribute(p, "TEXCOORD_0"); tex >= 0) {
        Elements e = Access(m, tex, at + " TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, FLOATS_OR_NORMALIZED, true);
        sameCount(e, "TEXCOORD_0");
        // glTF counts v from the top of the image and the engine from the bottom, so 0.25 becomes
        // 0.75. WriteMesh applies the same flip, which undoes it.
        for (std::size_t i = 0; i < n; ++i) uv[base + i] = {e.Float(i, 0), 1.0f - e.Float(i, 1)};
        hasUv = true;
      }
      uv2.resize(base + n);
      if (int tex = Attribute(p, "TEXCOORD_1"); tex >= 0) {
        Elements e = Access(m, tex, at + " TEXCOORD_1", {TINYGLTF_TYPE_VEC2}, FLOATS_OR_NORMALIZED, true);
        sameCount(e, "TEXCOORD_1");
        for (std::size_t i = 0; i < n; ++i) uv2[base + i] = {e.Float(i, 0), 1.0f - e.Float(i, 1)};
        hasUv2 = true;
      }
      // Mirrored, a tangent frame turns its handedness: the bitangent's sign flips.
      tangents.resize(base + n);
      if (int tangent = Attribute(p, "TANGENT"); tangent >= 0) {
        Elements e = Access(m, tangent, at + " TANGENT", {TINYGLTF_TYPE_VEC4}, FLOATS, false);
        sameCount(e, "TANGENT");
        for (std::size_t i = 0; i < n; ++i)
          tangents[base + i] = {-e.Float(i, 0), e.Float(i, 1), e.Float(i, 2), -e.Float(i, 3)};
        hasTangents = true;
      }
      // White is the neutral filler, as the shaders multiply by the vertex colour.
      colors.resize(base + n, Color32(255, 255, 255, 255));
      if (int color = Attribute(p, "COLOR_0"); color >= 0) {
        Elements e =
            Access(m, color, at + " COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, FLOATS_OR_NORMALIZED, true);
        sameCount(e, "COLOR_0");
        // Colours with three components get an alpha of 1.
        for (std::size_t i = 0; i < n; ++i)
          colors[base + i] = Color32::From(
              Color(e.Float(i, 0), e.Float(i, 1), e.Float(i, 2), e.components == 4 ? e.Float(i, 3) : 1.0f));
        hasColors = true;
      }
      weights.resize(base + n);
      int joints = Attribute(p, "JOINTS_0"), weight = Attribute(p, "WEIGHTS_0");
      // Joints without weights, or weights without joints, say nothing usable, so one alone is
      // refused.
      if ((joints >= 0) != (weight >= 0)) Refuse("{}: JOINTS_0 and WEIGHTS_0 come together", at);
      if (joints >= 0) {
        // Joint numbers are positions in a skin's joint list, not node indices, and are read as
        // plain integers. Which skin applies is known from the nodes, so Convert checks their
        // upper limit later.
        Elements j = Access(m, joints, at + " JOINTS_0", {TINYGLTF_TYPE_VEC4},
                            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, false);
        Elements w = Access(m, weight, at + " WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, FLOATS_OR_NORMALIZED, true);
        sameCount(j, "JOINTS_0");
        sameCount(w, "WEIGHTS_0");
        for (std::size_t i = 0; i < n; ++i)
          for (std::size_t k = 0; k < 4; ++k) {
            weights[base + i].bones[k] = static_cast<int>(j.Raw(i, k));
            float f = w.Float(i, k);
            // Rejects NaN, infinities and negative values. The four weights are not required to
            // add up to 1.
            if (!std::isfinite(f) || f < 0.0f) Refuse("{}: weight {} of vertex {} is not a weight", at, k, i);
            weights[base + i].weights[k] = f;
          }
        hasWeights = true;
      }
    }
    Part part{{}, topology};
    // Indices are read for each primitive, including one whose vertices were already taken in
    // through `shared`.
    if (p.indices >= 0) {
      Elements e = Access(m, p.indices, at + " indices", {TINYGLTF_TYPE_SCALAR},
                          {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                          false);
      part.indices.reserve(e.count);
      for (std::size_t i = 0; i < e.count; ++i) {
        double v = e.Raw(i, 0);
        // Compared as a double before any cast, so a 32-bit index too large for an int is refused
        // and not wrapped. The limit is this primitive's own vertex count, so an index cannot
        // reach into another primitive's vertices.
        if (v >= static_cast<double>(n)) Refuse("{}: index {} is outside its {} vertices", at, v, n);
        part.indices.push_back(static_cast<int>(base) + static_cast<int>(v));
      }
    } else {
      // Without indices the vertices are used in order, which gives the same result as the list 0,
      // 1, 2 and so on.
      for (std::size_t i = 0; i < n; ++i) part.indices.push_back(static_cast<int>(base + i));
    }
    // A leftover of one or two indices would make a broken last triangle: 7 indices are refused, 6
    // make two.
    std::size_t per = topology == EMeshTopology::Triangles ? 3 : 2;
    if (part.indices.size() % per != 0)
      Refuse("{}: {} indices do not make whole {}", at, part.indices.size(),
             topology == EMeshTopology::Triangles ? "triangles" : "lines");
    parts.push_back(std::move(part));
  }
  auto mesh = Mesh::Create(name);
  mesh->SetVertices(std::move(positions));
  // An attribute that no primitive had is left unset, so the mesh does not carry an array of
  // filler.
  if (hasNormals) mesh->SetNormals(std::move(normals));
  if (hasUv) mesh->SetUV(std::move(uv));
  if (hasUv2) mesh->SetUV2(std::move(uv2));
  if (hasTangents) mesh->SetTangents(std::move(tangents));
  if (hasColors) mesh->SetColors32(std::move(colors));
  if (hasWeights) mesh->SetBoneWeights(std::move(weights));
  // The submesh count comes first, since each SetIndices call names the submesh it fills. Submesh
  // i is primitive i of the file.
  mesh->SetSubMeshCount(static_cast<int>(parts.size()));
  for (std::size_t i = 0; i < parts.size(); ++i)
    mesh->SetIndices(std::move(parts[i].indices), parts[i].topology, static_cast<int>(i));
  return mesh;
}

// tinygltf leaves a vector empty when the file has no such property, so a size other than 3 stands
// for the default.
Vector3 Vec3(const std::vector<double>& v, Vector3 fallback) {
  if (v.size() != 3) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// A node has either a matrix, taken apart here into position, rotation and scale, or those three
// given separately. A matrix wins when there is one. A missing rotation leaves the one `out` came
// with.
void ReadNodeTransform(const tinygltf::Node& n, GltfModel::Node& out, const std::string& where) {
  if (n.matrix.size() == 16) {
    Matrix4x4 m;
    // Copied in file order, which is column by column: elements 12 to 14 become m(0, 3) to m(2,
    // 3), the translation.
    for (int i = 0; i < 16; ++i)
      m.m[static_cast<std::size_t>(i)] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    m = Mirror(m);
    // The columns are the node's axes after scaling, so their lengths are the scale: a y column of
    // (0, 2, 0) gives a y scale of 2.
    Vector3 x{m(0, 0), m(1, 0), m(2, 0)}, y{m(0, 1), m(1, 1), m(2, 1)}, z{m(0, 2), m(1, 2), m(2, 2)};
    out.position = {m(0, 3), m(1, 3), m(2, 3)};
    out.scale = {x.Magnitude(), y.Magnitude(), z.Magnitude()};
    // Has to come before the rotation, which divides by these lengths.
    if (out.scale.x <= 0.0f || out.scale.y <= 0.0f || out.scale.z <= 0.0f)
      Refuse("{}: its matrix is degenerate", where);
    // The rotation is rebuilt from the forward and up axes at unit length. The x column has given
    // its length and is not needed again.
    out.rotation = Quaternion::LookRotation(z / out.scale.z, y / out.scale.y);
    return;
  }
  out.position = Mirror(Vec3(n.translation, Vector3::Zero()));
  // Scale is not mirrored: stretching along x is the same in both directions.
  out.scale = Vec3(n.scale, Vector3::One());
  if (n.rotation.size() == 4) {
    Quaternion q(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                 static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3]));
    out.rotation = Mirror(q);
  }
  float values[] = {out.position.x, out.position.y, out.position.z, out.scale.x,    out.scale.y,
                    out.scale.z,    out.rotation.x, out.rotation.y, out.rotation.z, out.rotation.w};
  for (float v : values)
    if (!std::isfinite(v)) Refuse("{}: its transform is not finite", where);
}

// Works in an order where each step needs the one before: meshes, nodes, parents, skins, then
// bones on the skinned meshes. Nodes and skins stay in local vectors until the checks are done and
// are then added in file order, so the file's indices hold in the model too. A broken rule throws
// Refused and the half-built model is dropped.
std::shared_ptr<GltfModel> Convert(const tinygltf::Model& m) {
  auto model = std::make_shared<GltfModel>();
  for (std::size_t i = 0; i < m.meshes.size(); ++i) model->AddMesh(ReadMesh(m, i));
  const std::size_t nodeCount = m.nodes.size();
  std::vector<GltfModel::Node> nodes(nodeCount);
  for (std::size_t i = 0; i < nodeCount; ++i) {
    const tinygltf::Node& n = m.nodes[i];
    GltfModel::Node& out = nodes[i];
    out.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
    std::string where = "node \"" + out.name + "\"";
    // An index of -1 means the node has no mesh; lower values are refused along with those past
    // the end.
    if (n.mesh >= static_cast<int>(m.meshes.size()) || n.mesh < -1) Refuse("{}: mesh {} does not exist", where, n.mesh);
    if (n.skin >= static_cast<int>(m.skins.size()) || n.skin < -1) Refuse("{}: skin {} does not exist", where, n.skin);
    out.mesh = n.mesh;
    out.skin = n.skin;
    ReadNodeTransform(n, out, where);
  }
  // glTF lists children, while the model stores each node's parent, so the links are turned round
  // here.
  std::vector<int> parent(nodeCount, -1);
  for (std::size_t i = 0; i < nodeCount; ++i)
    for (int child : m.nodes[i].children) {
      if (child < 0 || static_cast<std::size_t>(child) >= nodeCount)
        Refuse("node \"{}\": child {} does not exist", nodes[i].name, child);
      // Also catches a child listed twice and a node listed as its own child.
      if (parent[static_cast<std::size_t>(child)] != -1 || static_cast<std::size_t>(child) == i)
        Refuse("node \"{}\" has more than one parent", nodes[static_cast<std::size_t>(child)].name);
      parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
    }
  // A cycle: walking up from a node never ends at a root.
  for (std::size_t i = 0; i < nodeCount; ++i) {
    std::size_t steps = 0;
    // With N nodes, a walk to a root takes at most N - 1 steps, so more than N means a loop. If
    // two nodes are each other's parent, the third step is refused.
    for (int at = parent[i]; at != -1; at = parent[static_cast<std::size_t>(at)])
      if (++steps > nodeCount) Refuse("node \"{}\" is its own ancestor", nodes[i].name);
    nodes[i].parent = parent[i];
  }
  std::vector<GltfModel::Skin> skins;
  for (std::size_t i = 0; i < m.skins.size(); ++i) {
    const tinygltf::Skin& s = m.skins[i];
    GltfModel::Skin out;
    out.name = s.name.empty() ? "skin" + std::to_string(i) : s.name;
    std::string where = "skin \"" + out.name + "\"";
    if (s.joints.empty()) Refuse("{} has no joints", where);
    // The order is kept as it stands: joint number k in a vertex means entry k here, and inverse
    // bind matrix k belongs to it.
    for (int j : s.joints) {
      if (j < 0 || static_cast<std::size_t>(j) >= nodeCount) Refuse("{}: joint {} is not a node", where, j);
      out.joints.push_back(j);
    }
    if (s.inverseBindMatrices >= 0) {
      Elements e =
          Access(m, s.inverseBindMatrices, where + " inverse bind matrices", {TINYGLTF_TYPE_MAT4}, FLOATS, false);
      // Spare matrices beyond the number of joints are accepted and not read.
      if (e.count < s.joints.size())
        Refuse("{}: {} inverse bind matrices for {} joints", where, e.count, s.joints.size());
      for (std::size_t k = 0; k < s.joints.size(); ++k) {
        Matrix4x4 ibm;
        for (std::size_t c = 0; c < 16; ++c) {
          ibm.m[c] = e.Float(k, c);
          if (!std::isfinite(ibm.m[c])) Refuse("{}: inverse bind matrix {} is not finite", where, k);
        }
        // Mirrored like the vertices and the nodes, so that vertex, bind matrix and joint all use
        // the same axes.
        out.inverseBindMatrices.push_back(Mirror(ibm));
      }
    } else {
      // glTF takes missing inverse bind matrices as identity.
      out.inverseBindMatrices.assign(s.joints.size(), Matrix4x4::Identity());
    }
    skins.push_back(std::move(out));
  }
  // A skinned node gives its mesh the skin's bones; every joint a vertex names must be in the skin.
  for (const GltfModel::Node& n : nodes) {
    if (n.mesh < 0 || n.skin < 0) continue;
    const auto& mesh = model->Meshes()[static_cast<std::size_t>(n.mesh)];
    const GltfModel::Skin& skin = skins[static_cast<std::size_t>(n.skin)];
    // Just influences with a weight above 0 are checked, so an unused slot may hold any joint
    // number. This runs for each skinned node, as two nodes may give one mesh skins of different
    // sizes.
    for (const BoneWeight& w : mesh->GetBoneWeights())
      for (std::size_t k = 0; k < 4; ++k)
        if (w.weights[k] > 0.0f && (w.bones[k] < 0 || static_cast<std::size_t>(w.bones[k]) >= skin.joints.size()))
          Refuse("mesh \"{}\": joint {} is outside skin \"{}\" of {} joints", mesh->GetName(), w.bones[k], skin.name,
                 skin.joints.size());
    // When several skinned nodes use one mesh, the bones it already has are kept, so the first
    // such node decides them.
    if (!mesh->GetBindPoses().empty()) continue;
    // Bones are handed over by node name, in joint order, so that they line up with the bind
    // matrices.
    std::vector<std::string> names;
    for (int j : skin.joints) names.push_back(nodes[static_cast<std::size_t>(j)].name);
    mesh->SetBones(std::move(names), skin.inverseBindMatrices);
  }
  // Done last because the loop above still reads the nodes' names, and these moves empty them.
  for (auto& n : nodes) model->AddNode(std::move(n));
  for (auto& s : skins) model->AddSkin(std::move(s));
  return model;
}

// --- writing ---------------------------------------------------------------------------------

// The double nearest the shortest decimal that reads back as `f`: the file's text stays short (and
// quick to read) and every float comes back exactly.
double Short(float f) {
  // For 0.1f a plain cast to double would be written as 0.10000000149011612, while this gives 0.1.
  // The shortest form of a float is far below 32 characters, so there is room for the terminator.
  char text[32];
  auto r = std::to_chars(text, text + sizeof text, f);
  *r.ptr = '\0';
  return std::strtod(text, nullptr);
}

// Gathers the model being written. Binary data goes into one buffer, and each accessor gets a
// buffer view of its own. View and Accessor return the new entry's index, which is how glTF parts
// refer to each other.
struct GlbWriter {
  tinygltf::Model model;
  std::vector<unsigned char>& bytes() { return model.buffers[0].data; }

  GlbWriter() {
    model.asset.version = "2.0";
    model.asset.generator = "High Noon";
    model.buffers.emplace_back();
  }
  template <typename T>
  int View(const std::vector<T>& values, int target) {
    // Each view starts at a multiple of 4, which suits the component types written here. After
    // three 16-bit indices, 6 bytes, two zeros follow and the next view starts at 8.
    auto& data = bytes();
    while (data.size() % 4 != 0) data.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = data.size();
    v.byteLength = values.size() * sizeof(T);
    // The target says whether the view holds vertices or indices. 0 leaves it unsaid, as for
    // inverse bind matrices.
    v.target = target;
    // The values are copied as they lie in memory, so they keep the machine's byte order; glTF's
    // is little-endian.
    const auto* raw = reinterpret_cast<const unsigned char*>(values.data());
    data.insert(data.end(), raw, raw + v.byteLength);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size()) - 1;
  }
  template <typename T>
  int Accessor(const std::vector<T>& values, std::size_t count, int type, int componentType, bool normalized,
               int target) {
    tinygltf::Accessor a;
    a.bufferView = View(values, target);
    // Counts elements, not numbers: ten positions are 30 floats in `values` with a count of 10.
    a.count = count;
    a.type = type;
    a.componentType = componentType;
    a.normalized = normalized;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
  }
};

// The reverse of ReadMesh: it mirrors axes and flips v back, and writes a primitive for each
// submesh. The primitives share one set of attribute accessors, so reading the file again takes
// the vertices in just once.
void WriteMesh(GlbWriter& w, const Mesh& mesh) {
  tinygltf::Mesh gm;
  gm.name = mesh.GetName();
  const std::size_t n = mesh.GetVertices().size();
  std::vector<float> positions;
  Vector3 lo = Vector3::Zero(), hi = Vector3::Zero();
  for (std::size_t i = 0; i < n; ++i) {
    Vector3 v = Mirror(mesh.GetVertices()[i]);
    // The first vertex starts both bounds. Starting from zero would stretch them to the origin: a
    // mesh from x 5 to 8 would get a minimum of 0. They are taken after mirroring, since they have
    // to describe the stored numbers.
    lo = i == 0 ? v : Vector3::Min(lo, v);
    hi = i == 0 ? v : Vector3::Max(hi, v);
    positions.insert(positions.end(), {v.x, v.y, v.z});
  }
  std::map<std::string, int> attributes;
  attributes["POSITION"] =
      w.Accessor(positions, n, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, false, TINYGLTF_TARGET_ARRAY_BUFFER);
  // glTF requires bounds on POSITION. This has to follow directly on the call above, because
  // back() is the positions' accessor until another one is added.
  w.model.accessors.back().minValues = {Short(lo.x), Short(lo.y), Short(lo.z)};
  w.model.accessors.back().maxValues = {Short(hi.x), Short(hi.y), Short(hi.z)};
  // An attribute is written just when it has one value for each vertex; a reader refuses any other
  // count. The blocks below keep the same rule.
  if (mesh.GetNormals().size() == n && n > 0) {
    std::vector<float> normals;
    for (Vector3 v : mesh.GetNormals()) {
      v = Mirror(v);
      normals.insert(normals.end(), {v.x, v.y, v.z});
    }
    attributes["NORMAL"] =
        w.Accessor(normals, n, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, false, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (mesh.GetUV().size() == n && n > 0) {
    std::vector<float> uv;
    for (Vector2 v : mesh.GetUV()) uv.insert(uv.end(), {v.x, 1.0f - v.y});
    attributes["TEXCOORD_0"] =
        w.Accessor(uv, n, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, false, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (mesh.GetUV2().size() == n && n > 0) {
    std::vector<float> uv;
    for (Vector2 v : mesh.GetUV2()) uv.insert(uv.end(), {v.x, 1.0f - v.y});
    attributes["TEXCOORD_1"] =
        w.Accessor(uv, n, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, false, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (mesh.GetTangents().size() == n && n > 0) {
    std::vector<float> tangents;
    // Both x and w change sign, the same change ReadMesh makes, so a second pass restores the
    // original.
    for (Vector4 t : mesh.GetTangents()) tangents.insert(tangents.end(), {-t.x, t.y, t.z, -t.w});
    attributes["TANGENT"] =
        w.Accessor(tangents, n, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, false, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (mesh.GetColors32().size() == n && n > 0) {
    std::vector<std::uint8_t> colors;
    for (Color32 c : mesh.GetColors32()) colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
    // Marked as normalized so that 255 is read as 1.0. Without the mark ReadMesh would refuse the
    // accessor.
    attributes["COLOR_0"] = w.Accessor(colors, n, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, true,
                                       TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (mesh.GetBoneWeights().size() == n && n > 0) {
    std::vector<std::uint16_t> joints;
    std::vector<float> weights;
    for (const BoneWeight& b : mesh.GetBoneWeights())
      for (std::size_t k = 0; k < 4; ++k) {
        // Clamped because a cast would wrap: -1 would become joint 65535. Here it becomes 0.
        joints.push_back(static_cast<std::uint16_t>(std::clamp(b.bones[k], 0, 65535)));
        weights.push_back(b.weights[k]);
      }
    attributes["JOINTS_0"] = w.Accessor(joints, n, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, false,
                                        TINYGLTF_TARGET_ARRAY_BUFFER);
    attributes["WEIGHTS_0"] =
        w.Accessor(weights, n, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, false, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    tinygltf::Primitive p;
    p.attributes = attributes;
    // Topologies other than lines are written as triangles.
    p.mode = mesh.GetTopology(s) == EMeshTopology::Lines ? TINYGLTF_MODE_LINE : TINYGLTF_MODE_TRIANGLES;
    const std::vector<int>& indices = mesh.GetTriangles(s);
    // Small meshes get two-byte indices, half the size of the four-byte ones. ReadMesh accepts
    // both.
    if (n <= 65536) {
      std::vector<std::uint16_t> small(indices.begin(), indices.end());
      p.indices = w.Accessor(small, small.size(), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, false,
                             TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    } else {
      std::vector<std::uint32_t> large(indices.begin(), indices.end());
      p.indices = w.Accessor(large, large.size(), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, false,
                             TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    }
    gm.primitives.push_back(std::move(p));
  }
  w.model.meshes.push_back(std::move(gm));
}

}  // namespace

// Returns nullptr with the reason in `error` on failure. The reasons are phrased to follow the
// file's name, which the caller supplies.
std::shared_ptr<GltfModel> GltfModel::Read(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "it cannot be read (" + ec.message() + ")";
    return nullptr;
  }
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (size > MAX_FILE_SIZE) {
    error = fmt::format("it is {} bytes, more than the {} a model file may have", size, MAX_FILE_SIZE);
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  // A file that has shrunk since its size was taken gives a short read, which fails here. An empty
  // file gets through and is refused by Parse for its missing header.
  if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
    error = "it cannot be read";
    return nullptr;
  }
  return Parse(data.data(), data.size(), error);
}

std::shared_ptr<GltfModel> GltfModel::Parse(const unsigned char* data, std::size_t size, std::string& error) {
  // The binary container: "glTF", version 2, the whole length; tinygltf checks the chunks.
  if (size < 12 || std::memcmp(data, "glTF", 4) != 0) {
    error = "it is not a binary glTF file (no \"glTF\" magic)";
    return nullptr;
  }
  // The header is three 4-byte fields: the magic at 0, the version at 4 and the length at 8. They
  // are copied out because `data` may have any alignment.
  std::uint32_t version = 0, length = 0;
  std::memcpy(&version, data + 4, 4);
  std::memcpy(&length, data + 8, 4);
  if (version != 2) {
    error = fmt::format("it is glTF version {}, not 2", version);
    return nullptr;
  }
  if (length != size) {
    error = fmt::format("it is {} bytes but says {}: truncated or padded", size, length);
    return nullptr;
  }
  // Chunks: a length and a type each, the JSON first; none may run past the end.
  for (std::size_t at = 12, index = 0; at < size; ++index) {
    std::uint32_t chunk = 0;
    // The length is copied after the test that 8 bytes are left, and the comma puts the copy
    // before its use. Subtracting from what is left cannot wrap: in a file of 40 bytes, the chunk
    // at 12 may hold at most 40 - 12 - 8 = 20.
    if (size - at < 8 || (std::memcpy(&chunk, data + at, 4), chunk > size - at - 8)) {
      error = fmt::format("chunk {} runs past the end of the file: truncated", index);
      return nullptr;
    }
    // Moves on by at least 8 bytes, so the loop ends even with empty chunks. The 32-bit sum cannot
    // overflow, as the chunk was just shown to fit in a file whose size equals a 32-bit length.
    at += 8 + chunk;
  }
  // Read has already applied the size limit, but Parse can be called with bytes from elsewhere.
  // The second test covers the cast to unsigned int in the load call.
  if (size > MAX_FILE_SIZE || size > static_cast<std::size_t>(std::numeric_limits<unsigned int>::max())) {
    error = "it is too large";
    return nullptr;
  }
  tinygltf::TinyGLTF loader;
  // Both have to be set before the load, or tinygltf would use its own file access and image
  // decoding.
  loader.SetFsCallbacks({&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
  loader.SetImageLoader(&NoImages, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // An exception from the loader leaves `ok` false, so it takes the same way out as an ordinary
  // failure.
  try {
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned int>(size), "", 0);
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    // Warnings are dropped; just errors reach the caller, without their closing line breaks.
    error = err.empty() ? "it is not a valid glTF file" : err;
    return nullptr;
  }
  try {
    return Convert(model);
  } catch (const Refused& e) {
    error = e.what();
    return nullptr;
  }
}

// The returned index is what a node's `mesh` refers to. The pointer must not be null: FindMesh and
// ToGlb use it without a test.
int GltfModel::AddMesh(std::shared_ptr<Mesh> mesh) {
  _meshes.push_back(std::move(mesh));
  return static_cast<int>(_meshes.size()) - 1;
}

// The returned index is what `parent` and skin joints refer to. The parent is not checked here and
// may be added later than its child, as happens when a file lists children first.
int GltfModel::AddNode(Node node) {
  _nodes.push_back(std::move(node));
  return static_cast<int>(_nodes.size()) - 1;
}

// Joints have to be indices of nodes in this model; they are stored and written as given.
int GltfModel::AddSkin(Skin skin) {
  _skins.push_back(std::move(skin));
  return static_cast<int>(_skins.size()) - 1;
}

// Mesh names come first, and just when none matches is `name` taken as a node path whose mesh is
// returned. A mesh therefore hides a node of the same name.
std::shared_ptr<Mesh> GltfModel::FindMesh(std::string_view name) const {
  for (const auto& m : _meshes)
    if (m->GetName() == name) return m;
  int node = FindNode(name);
  if (node >= 0 && _nodes[static_cast<std::size_t>(node)].mesh >= 0)
    return _meshes[static_cast<std::size_t>(_nodes[static_cast<std::size_t>(node)].mesh)];
  return nullptr;
}

// Matches a path from its end, so it need not start at a root: for a hand under an arm under a
// root, "Root/Arm/Hand", "Arm/Hand" and "Hand" all fit. When several nodes fit, the one added
// first is returned; -1 means none.
int GltfModel::FindNode(std::string_view path) const {
  // The last name is the node's, those before it its parent's, its parent's parent's ...
  std::string_view name =
      path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    if (_nodes[i].name != name) continue;
    // What is left keeps its closing slash: "Root/Arm/Hand" leaves "Root/Arm/". Each turn of the
    // loop removes the slash and one name, until nothing is left.
    std::string_view rest = path.substr(0, path.size() - name.size());
    int at = _nodes[i].parent;
    std::size_t steps = 0;
    // AddNode accepts any parent, so the range test and the step limit keep a bad index or a loop
    // of parents from running on.
    while (!rest.empty() && at >= 0 && static_cast<std::size_t>(at) < _nodes.size() && ++steps <= _nodes.size()) {
      rest.remove_suffix(1);  // the '/'
      std::size_t slash = rest.find_last_of('/');
      std::string_view parent = rest.substr(slash == std::string_view::npos ? 0 : slash + 1);
      // Leaves `rest` unfinished, so this node is passed over and the search goes on with the next
      // one of the same name.
      if (_nodes[static_cast<std::size_t>(at)].name != parent) break;
      rest = rest.substr(0, rest.size() - parent.size());
      at = _nodes[static_cast<std::size_t>(at)].parent;
    }
    if (rest.empty()) return static_cast<int>(i);
  }
  return -1;
}

// Meshes, nodes and skins are written in the order they are stored, so indices between them are
// copied without translation. An empty result means failure, with the reason in `error`.
std::vector<unsigned char> GltfModel::ToGlb(std::string& error) const {
  GlbWriter w;
  for (const auto& mesh : _meshes) WriteMesh(w, *mesh);
  for (const Node& n : _nodes) {
    tinygltf::Node gn;
    gn.name = n.name;
    gn.mesh = n.mesh;
    gn.skin = n.skin;
    Vector3 p = Mirror(n.position);
    Quaternion q = Mirror(n.rotation);
    // Values equal to glTF's defaults are left out to keep the JSON small; a reader fills them in
    // again.
    if (p != Vector3::Zero()) gn.translation = {Short(p.x), Short(p.y), Short(p.z)};
    if (!(q == Quaternion::Identity())) gn.rotation = {Short(q.x), Short(q.y), Short(q.z), Short(q.w)};
    if (n.scale != Vector3::One()) gn.scale = {Short(n.scale.x), Short(n.scale.y), Short(n.scale.z)};
    w.model.nodes.push_back(std::move(gn));
  }
  tinygltf::Scene scene;
  // A second pass, because a parent may come after its child and its entry has to exist before
  // children are added to it. A node whose parent is missing, out of range or itself becomes a
  // root of the scene.
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    int parent = _nodes[i].parent;
    if (parent < 0 || static_cast<std::size_t>(parent) >= _nodes.size() || static_cast<std::size_t>(parent) == i)
      scene.nodes.push_back(static_cast<int>(i));
    else
      w.model.nodes[static_cast<std::size_t>(parent)].children.push_back(static_cast<int>(i));
  }
  // A scene with no nodes is written as nothing at all, which a reader refuses: none then.
  if (!scene.nodes.empty()) {
    w.model.scenes.push_back(std::move(scene));
    w.model.defaultScene = 0;
  }
  for (const Skin& s : _skins) {
    tinygltf::Skin gs;
    gs.name = s.name;
    gs.joints = s.joints;
    std::vector<float> matrices;
    for (const Matrix4x4& m : s.inverseBindMatrices) {
      Matrix4x4 g = Mirror(m);
      matrices.insert(matrices.end(), std::begin(g.m), std::end(g.m));
    }
    // Without matrices no accessor is written, which a reader takes as identity. An accessor with
    // no elements would be refused by Access.
    if (!matrices.empty())
      gs.inverseBindMatrices = w.Accessor(matrices, s.inverseBindMatrices.size(), TINYGLTF_TYPE_MAT4,
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, false, 0);
    w.model.skins.push_back(std::move(gs));
  }
  while (w.bytes().size() % 4 != 0) w.bytes().push_back(0);
  // A glTF buffer may not be empty, so a model without binary data gets none. From here on bytes()
  // has no buffer to return.
  if (w.bytes().empty()) w.model.buffers.clear();
  tinygltf::TinyGLTF saver;
  std::ostringstream out;
  // The two flags ask for compact JSON and for the binary container that Parse expects.
  if (!saver.WriteGltfSceneToStream(&w.model, out, false, true)) {
    error = "the model cannot be written";
    return {};
  }
  std::string s = out.str();
  return {s.begin(), s.end()};
}

// An empty result from ToGlb has already set `error`, so it is passed on and the file is not
// touched.
bool GltfModel::Write(const std::filesystem::path& file, std::string& error) const {
  std::vector<unsigned char> bytes = ToGlb(error);
  if (bytes.empty()) return false;
  // Borrows from `bytes`, which therefore has to stay alive and unchanged until the write is over.
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (OutputFile::Result written = OutputFile::Write(file, view, OutputFile::KindFor(file)); !written) {
    error = written.Describe();
    return false;
  }
  return true;
}

}  // namespace engine
