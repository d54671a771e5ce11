// Feeds arbitrary bytes to the model reader (.glb). Whatever it accepts is checked against what
// the renderer and the writer trust: every index inside the vertices, every sub-mesh range inside
// the index list, every weighted joint inside the skin, the parents inside the nodes; and a model
// read once writes and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GltfModel.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// A broken promise stops the run, saying which.
void Check(bool ok, const char* what = "", const std::string& error = {}) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_gltf: %s %s\n", what, error.c_str());
  std::abort();
}

void CheckModel(const GltfModel& model) {
  for (const auto& mesh : model.Meshes()) {
    const int vertices = mesh->VertexCount();
    Check(mesh->GetNormals().empty() || static_cast<int>(mesh->GetNormals().size()) == vertices);
    Check(mesh->GetUV().empty() || static_cast<int>(mesh->GetUV().size()) == vertices);
    Check(mesh->GetUV2().empty() || static_cast<int>(mesh->GetUV2().size()) == vertices);
    Check(mesh->GetTangents().empty() || static_cast<int>(mesh->GetTangents().size()) == vertices);
    Check(mesh->GetBoneWeights().empty() || static_cast<int>(mesh->GetBoneWeights().size()) == vertices);
    int total = 0;
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
      for (int i : mesh->GetTriangles(s)) Check(i >= 0 && i < vertices);
      Mesh::SubMeshRange r = mesh->GetSubMeshRange(s);
      Check(r.indexStart == total);
      total += r.indexCount;
    }
    if (mesh->IsSkinned())
      for (const BoneWeight& w : mesh->GetBoneWeights())
        for (std::size_t k = 0; k < 4; ++k)
          Check(w.weights[k] == 0.0f ||
                (w.bones[k] >= 0 && static_cast<std::size_t>(w.bones[k]) < mesh->GetBindPoses().size()));
  }
  for (const auto& n : model.Nodes()) {
    Check(n.parent >= -1 && n.parent < static_cast<int>(model.Nodes().size()));
    Check(n.mesh >= -1 && n.mesh < static_cast<int>(model.Meshes().size()));
    Check(n.skin >= -1 && n.skin < static_cast<int>(model.Skins().size()));
  }
  for (const auto& s : model.Skins()) {
    Check(s.inverseBindMatrices.size() == s.joints.size());
    for (int j : s.joints) Check(j >= 0 && j < static_cast<int>(model.Nodes().size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    Log::SetMuted(true);
    return true;
  }();
  (void)ready;
  std::string error;
  auto model = GltfModel::Parse(data, size, error);
  if (!model) {
    Check(!error.empty(), "a refusal without a reason");
    return 0;
  }
  CheckModel(*model);
  auto bytes = model->ToGlb(error);
  if (bytes.empty()) return 0;
  auto again = GltfModel::Parse(bytes.data(), bytes.size(), error);
  Check(again != nullptr, "a written model does not read back:", error);
  CheckModel(*again);
  Check(again->Meshes().size() == model->Meshes().size(), "a written model lost meshes");
  return 0;
}
