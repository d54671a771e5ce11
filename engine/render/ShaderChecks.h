#pragma once

namespace engine {

class Mesh;
struct MaterialState;

// Checks of what a draw asks of its shader that the front end makes, so that every device (the
// null one too) draws the same things with the error shader.
struct ShaderChecks {
  // Whether the mesh has every attribute the material's shader reads that no constant stands for
  // (see MissingAttributes), and its bones when the draw is skinned. When not, one error per mesh
  // and shader names both and what is missing.
  static bool MeshFits(const Mesh& mesh, const MaterialState& material, bool skinned);
};

}  // namespace engine
