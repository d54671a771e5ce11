/*
 * Teaches the asset cache to resolve mesh paths. A path with a part name goes to the part loader,
 * which fetches the whole model through the same cache and then searches it by name, while the
 * primitives are put in ready made under their own paths. The whole-file loaders report failure by
 * throwing, the part loader by filling its error string and returning null.
 */
#include "engine/render/MeshAssets.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/AssetCache.h"
#include "engine/render/GltfModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"

namespace engine {

void MeshAssets::Register() {
  // The initialiser of a static local runs once, even with several threads arriving together, so
  // MeshFilter::Fields can call this on each pass.
  static const bool registered = [] {
    // A model file is read once; its meshes are parts of it.
    AssetCache::RegisterLoader<GltfModel>("model", "", ".glb", [](const std::filesystem::path& file) {
      std::string error;
      auto model = GltfModel::Read(file, error);
      if (!model) throw std::runtime_error(error);
      return model;
    });
    // No file is a mesh by itself: a mesh is a part of a model file, or a primitive.
    AssetCache::RegisterLoader<Mesh>("mesh", "", "", [](const std::filesystem::path&) -> std::shared_ptr<Mesh> {
      throw std::runtime_error("a mesh is named as <file>.glb#<mesh> or primitives/<shape>");
    });
    AssetCache::RegisterPartLoader<Mesh>([](const std::string& file, const std::string& part, std::string_view field,
                                            std::string& error) -> std::shared_ptr<Mesh> {
      auto model = AssetCache::Load<GltfModel>(file, field);
      if (!model) return nullptr;
      if (auto mesh = model->FindMesh(part)) return mesh;
      std::string names;
      // Lists the choices for the message: meshes Hat and Boots give "Hat, Boots".
      for (const auto& m : model->Meshes()) names += (names.empty() ? "" : ", ") + m->GetName();
      error = fmt::format("the file has no mesh or node of that name (its meshes: {})", names.empty() ? "none" : names);
      return nullptr;
    });
    // Shared makes a shape on first use, so registering builds those not yet made.
    for (EPrimitiveType type :
         {EPrimitiveType::Sphere, EPrimitiveType::Capsule, EPrimitiveType::Cylinder, EPrimitiveType::Cube,
          EPrimitiveType::Plane, EPrimitiveType::Quad, EPrimitiveType::Cone})
      AssetCache::Provide<Mesh>(PrimitivePath(PrimitiveMeshes::Name(type)), PrimitiveMeshes::Shared(type));
    return true;
  }();
  (void)registered;
}

std::string MeshAssets::PrimitivePath(std::string_view shape) { return std::string(PRIMITIVES) + std::string(shape); }

}  // namespace engine
