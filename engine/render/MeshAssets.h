#pragma once
#include <string>
#include <string_view>

namespace engine {

// Meshes as assets (AssetRef<Mesh>), always named by their full path:
//   primitives/<Shape>        the shared primitive meshes (Cube, Sphere, Capsule, Cylinder, Cone,
//                             Plane, Quad), provided in code
//   <file>.glb#<name>         the mesh of that name in a model file, or the mesh of the node of
//                             that name (see GltfModel)
class MeshAssets {
 public:
  static constexpr const char* PRIMITIVES = "primitives/";

  // Registers the mesh and model kinds with the asset cache and provides the primitives; once.
  static void Register();
  // "Cube" -> "primitives/Cube".
  static std::string PrimitivePath(std::string_view shape);
};

}  // namespace engine
