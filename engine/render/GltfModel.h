#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Mesh;

// A model file: glTF 2.0 in its binary form (.glb), read with tinygltf. It holds meshes by name
// (each glTF mesh one Mesh, each of its primitives a sub-mesh: triangles or lines, with positions,
// normals, tangents, both UV sets, vertex colours, and JOINTS_0/WEIGHTS_0 where skinned), the node tree (names,
// parents, local position, rotation and scale, the mesh and skin of each) and skins (the joints as
// nodes and their inverse bind matrices). A mesh bound to a skin by a node gets the skin's joint
// names and bind poses. Materials, images, cameras and animations in a file are not read.
//
// Axes: glTF's are right-handed with +y up, the front facing +z and -x to the right; ours are
// left-handed with +x to the right. x is mirrored on the way in and out (positions, normals,
// tangents with their bitangent's sign, rotations, matrices), which turns glTF's counter-clockwise front faces into our
// clockwise ones with the same index order. Texture coordinates: glTF's v runs down the image, ours up (v' = 1 - v).
//
// Every count, index and range is checked before it is used: a file that is truncated, has the
// wrong magic, an accessor outside its buffer, an index outside its vertices or a joint outside
// its skin is refused whole with an error saying what is wrong; nothing half read is kept.
class GltfModel {
 public:
  // A larger file is refused before it is read.
  static constexpr std::uintmax_t MAX_FILE_SIZE = 64u << 20;

  struct Node {
    std::string name;
    int parent = -1;  // index in Nodes(), -1 for a root
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
    int mesh = -1;  // index in Meshes()
    int skin = -1;  // index in Skins()
  };
  struct Skin {
    std::string name;
    std::vector<int> joints;                     // node indices
    std::vector<Matrix4x4> inverseBindMatrices;  // one per joint
  };

  static std::shared_ptr<GltfModel> Read(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<GltfModel> Parse(const unsigned char* data, std::size_t size, std::string& error);

  // Building one in code (the asset tool, tests): a mesh, a node (its parent an index in Nodes()),
  // a skin (its joints node indices). Each returns the index of what it added.
  int AddMesh(std::shared_ptr<Mesh> mesh);
  int AddNode(Node node);
  int AddSkin(Skin skin);
  // The file's bytes, .glb.
  std::vector<unsigned char> ToGlb(std::string& error) const;
  // Writes the .glb under a temporary name and renames it, so a reader never sees half a file.
  bool Write(const std::filesystem::path& file, std::string& error) const;

  const std::vector<std::shared_ptr<Mesh>>& Meshes() const { return _meshes; }
  const std::vector<Node>& Nodes() const { return _nodes; }
  const std::vector<Skin>& Skins() const { return _skins; }
  // The mesh of that name, else the mesh of the node at that path; none when neither is.
  std::shared_ptr<Mesh> FindMesh(std::string_view name) const;
  // The first node named by `path`: its name, or its parent's name, '/' and its name, and so on up
  // ("LeftHand/Palm"); -1 when none is.
  int FindNode(std::string_view path) const;

 private:
  std::vector<std::shared_ptr<Mesh>> _meshes;
  std::vector<Node> _nodes;
  std::vector<Skin> _skins;
};

}  // namespace engine
