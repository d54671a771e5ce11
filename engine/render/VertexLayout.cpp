/*
 * Translates between vertex attributes and their shader names, both ways through one table indexed
 * by the enum's value.
 */
#include "engine/render/VertexLayout.h"

#include <array>

namespace engine {

namespace {
// The order must follow EVertexAttribute: "uv0" sits at index 3 because UV0 is 3.
constexpr std::array<std::string_view, VERTEX_ATTRIBUTE_COUNT> NAMES = {
    "position", "normal", "color", "uv0", "tangent", "uv1", "boneIndices", "boneWeights"};
}  // namespace

std::optional<EVertexAttribute> VertexAttributeFromName(std::string_view name) {
  for (std::size_t i = 0; i < NAMES.size(); ++i)
    if (NAMES[i] == name) return static_cast<EVertexAttribute>(i);
  return std::nullopt;
}

std::string_view VertexAttributeName(EVertexAttribute attribute) {
  auto i = static_cast<std::size_t>(attribute);
  return i < NAMES.size() ? NAMES[i] : std::string_view("unknown");
}

}  // namespace engine
