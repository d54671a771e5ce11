#pragma once
#include <cstdint>
#include <span>

#include "engine/core/Matrix4x4.h"
#include "engine/render/DrawCommand.h"

namespace engine {

class Mesh;
class Material;
class Renderer;
class SortingGroup;

// What a camera sees, as renderers need it to add their draws.
struct RenderView {
  Vector3 position;
  Vector3 forward;
  bool orthographic = false;
  Matrix4x4 worldToCamera = Matrix4x4::Identity();
};

// One draw a renderer asks for: a sub-mesh (or inline vertices) with a material.
struct RenderItem {
  const Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;  // nullptr: the inline vertices
  std::span<const Vertex> vertices;
  std::span<const std::uint32_t> indices;
  int indexStart = 0;
  int indexCount = 0;
  EMeshTopology topology = EMeshTopology::Triangles;
  const Material* material = nullptr;
  Matrix4x4 model = Matrix4x4::Identity();
  Vector3 center;  // world position the sort distance is measured to
  bool castShadows = true;
  bool receiveShadows = true;
  // Skinning: the skin matrices of the mesh's bones (bind space to world space), empty for rigid
  // draws; with bones the model matrix is the identity.
  std::span<const Matrix4x4> bones;
  // Filled by the pipeline.
  float depth = 0.0f;
  // How a transparent draw sorts, filled from its renderer (see TransparencySort): the value of its
  // sorting layer, its order in layer and its nearest sorting group (nullptr for none).
  int sortingLayerValue = 0;
  int sortingOrder = 0;
  const SortingGroup* sortingGroup = nullptr;
  int queue = 0;
  int sequence = 0;         // collection order, the last tie-break
  std::uint64_t state = 0;  // program, material and mesh, for grouping draws by state
};

}  // namespace engine
