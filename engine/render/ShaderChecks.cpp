/*
 * Decides whether a mesh carries the vertex attributes its draw will read. Failing pairs of mesh
 * id and shader pointer are remembered for the whole process, so a mesh that fails every frame is
 * logged once.
 */
#include "engine/render/ShaderChecks.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace engine {

bool ShaderChecks::MeshFits(const Mesh& mesh, const MaterialState& material, bool skinned) {
  if (!material.shader) return true;
  VertexAttributes reads = material.shader->Attributes();
  // Skinning belongs to the draw, so the bone attributes are added here whether or not the shader
  // lists them.
  if (skinned) reads |= AttributeBit(EVertexAttribute::BoneIndices) | AttributeBit(EVertexAttribute::BoneWeights);
  VertexAttributes missing = MissingAttributes(mesh.Layout(), reads);
  if (missing == 0) return true;
  // Left to the end of the program on purpose, as the shaders are.
  static auto* reported = new std::set<std::pair<std::uint64_t, const Shader*>>();
  // `second` is true only when the pair was not yet in the set.
  if (reported->emplace(mesh.InstanceId(), material.shader).second) {
    std::string names;
    for (int a = 0; a < VERTEX_ATTRIBUTE_COUNT; ++a)
      if (missing & (1u << a)) {
        if (!names.empty()) names += ", ";
        names += VertexAttributeName(static_cast<EVertexAttribute>(a));
      }
    Log::Error("mesh \"{}\" lacks what shader \"{}\" reads ({}); it draws with the error shader", mesh.GetName(),
               material.shader->GetName(), names);
  }
  return false;
}

}  // namespace engine
