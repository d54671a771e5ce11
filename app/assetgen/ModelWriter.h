#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/render/GltfModel.h"

namespace assetgen {

// Turns the shapes of a generated object tree into a model file: every object becomes a node (its
// name, parent and local transform), every shape a mesh that the nodes of that shape share, and
// each MeshFilter then names its object's node in the file:
//   {"_primitive": "Cube"}  ->  {"_mesh": "props/Environment_03.glb#CrateA"}
// A node is named with its parent's name before it (its own alone at the top), which the
// generators keep unique within a file.
class ModelWriter {
 public:
  // `path` is the file's path under the assets folder ("props/Environment_03.glb").
  explicit ModelWriter(std::string path) : _path(std::move(path)) {}

  // Adds `object` and its children under node `parent` (-1: at the top) and rewrites their
  // MeshFilters. Returns the object's node; -1 (with an error on stderr) when a name repeats.
  int Add(nlohmann::ordered_json& object, int parent = -1);
  // A character as one skinned mesh: `root` and its objects without a shape become the nodes (the
  // bones), and every shape on them is baked in the pose they are in into the mesh "Body", each
  // vertex weighted wholly to its shape's bone, the shape's colour as its vertex colour, one
  // material: the finish (the material but its colour) of most of its triangles, so that the mesh
  // is one draw (the gunslinger's shiny buckle takes the cloth's finish). The shapes' objects leave the tree; an
  // object "Body" with a SkinnedMeshRenderer of that mesh, rooted at the first bone, joins it.
  // Shapes below one of `attachments` (bones the game shows and hides on their own) are baked
  // into a rigid mesh of that bone's name instead, drawn by a MeshRenderer on it. The skin is
  // `skinName`. False (with an error on stderr) when a name repeats.
  bool AddCharacter(nlohmann::ordered_json& root, const std::string& skinName,
                    const std::set<std::string>& attachments);

  const std::string& Path() const { return _path; }
  const engine::GltfModel& Model() const { return _model; }
  bool Ok() const { return _ok; }

 private:
  std::string _path;
  engine::GltfModel _model;
  std::set<std::string> _refs;
  bool _ok = true;
};

}  // namespace assetgen
