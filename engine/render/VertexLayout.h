#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The vertex attributes a mesh may have and a shader may read, each at a fixed location given by
// its meaning (the value here).
enum class EVertexAttribute {
  Position = 0,
  Normal = 1,
  Color = 2,
  UV0 = 3,
  Tangent = 4,
  UV1 = 5,
  BoneIndices = 6,
  BoneWeights = 7,
};
inline constexpr int VERTEX_ATTRIBUTE_COUNT = 8;

// A set of attributes, one bit per location.
using VertexAttributes = std::uint32_t;
constexpr VertexAttributes AttributeBit(EVertexAttribute a) { return 1u << static_cast<unsigned>(a); }

// What a shader may read although a mesh lacks it: a constant the device sets instead (normal
// zero, colour white, texture coordinates zero). A tangent or a bone has no value that could stand
// for it, so a mesh without them cannot be drawn by a shader that reads them.
inline constexpr VertexAttributes DEFAULTED_ATTRIBUTES =
    AttributeBit(EVertexAttribute::Normal) | AttributeBit(EVertexAttribute::Color) |
    AttributeBit(EVertexAttribute::UV0) | AttributeBit(EVertexAttribute::UV1);

// The attributes `shader` reads that `mesh` lacks and no constant stands for.
constexpr VertexAttributes MissingAttributes(VertexAttributes mesh, VertexAttributes shader) {
  return shader & ~mesh & ~DEFAULTED_ATTRIBUTES;
}

// How an attribute's components are stored.
enum class EVertexFormat {
  Float32,  // 32-bit floats
  UNorm8,   // unsigned bytes read as 0..1 (colours)
  Int16,    // 16-bit integers read as integers (bone indices)
};

// One attribute of an interleaved vertex buffer.
struct VertexAttributeFormat {
  EVertexAttribute attribute = EVertexAttribute::Position;
  int components = 3;  // 1..4
  EVertexFormat format = EVertexFormat::Float32;
  int offset = 0;  // bytes from the vertex's start
};

// The layout of an interleaved vertex buffer: the attributes a mesh has, in location order, each
// right after the one before.
struct VertexBufferLayout {
  int stride = 0;
  int count = 0;
  VertexAttributeFormat attributes[VERTEX_ATTRIBUTE_COUNT] = {};

  void Add(EVertexAttribute attribute, int components, EVertexFormat format) {
    int size = format == EVertexFormat::Float32 ? 4 : format == EVertexFormat::Int16 ? 2 : 1;
    attributes[count++] = {attribute, components, format, stride};
    stride += components * size;
  }
  VertexAttributes Mask() const {
    VertexAttributes m = 0;
    for (int i = 0; i < count; ++i) m |= AttributeBit(attributes[i].attribute);
    return m;
  }
};

// The attributes' names in shader descriptions ("position", "normal", "color", "uv0", "tangent",
// "uv1", "boneIndices", "boneWeights").
std::optional<EVertexAttribute> VertexAttributeFromName(std::string_view name);
std::string_view VertexAttributeName(EVertexAttribute attribute);

}  // namespace engine
