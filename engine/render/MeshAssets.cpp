#include "engine/render/MeshAssets.h"

#include "engine/core/AssetCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"

namespace engine {

void MeshAssets::Register() {
  static const bool registered = [] {
    // No file is a mesh by itself: a mesh is a part of a model file, or a primitive.
    AssetCache::RegisterLoader<Mesh>("mesh", "", "", [](const std::filesystem::path&) -> std::shared_ptr<Mesh> {
      throw std::runtime_error("a mesh is named as <file>.glb#<mesh> or primitives/<shape>");
    });
    for (EPrimitiveType type : {EPrimitiveType::Sphere, EPrimitiveType::Capsule, EPrimitiveType::Cylinder,
                                EPrimitiveType::Cube, EPrimitiveType::Plane, EPrimitiveType::Quad, EPrimitiveType::Cone})
      AssetCache::Provide<Mesh>(PrimitivePath(PrimitiveMeshes::Name(type)), PrimitiveMeshes::Shared(type));
    return true;
  }();
  (void)registered;
}

std::string MeshAssets::PrimitivePath(std::string_view shape) { return std::string(PRIMITIVES) + std::string(shape); }

}  // namespace engine
