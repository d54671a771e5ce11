#include "engine/render/MeshFilter.h"

#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshAssets.h"

namespace engine {

void MeshFilter::Fields(FieldVisitor& v) {
  Component::Fields(v);
  MeshAssets::Register();
  if (v.IsReading() && !v.CarriesLiveAssets()) {
    std::string primitive;
    v("_primitive", primitive);
    if (!primitive.empty())
      _mesh = AssetRef<Mesh>::Load(MeshAssets::PrimitivePath(primitive), v.Describe("_primitive"));
  }
  v("_mesh", _mesh);
}

}  // namespace engine
