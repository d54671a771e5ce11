#pragma once
#include <memory>
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"

namespace engine {

class FieldVisitor;
class Material;
class Texture2D;
struct MaterialFile;

// How a scene file (or a component copy) writes a renderer's material:
//   {"_shader": "Standard", "_color": "#C8A060", "_mode": 0, "_glossiness": 0.2, "_metallic": 0,
//    "_emission": "#000000", "_texture": "textures/Sand.png"}
// Every key may be left out. Equal descriptions share one material within a world (the world's
// described materials hold them weakly: a material nothing draws with any more is made again).
// Or the path of a material file holding one description, assets/materials/<name>.json:
//   "materials/Wood.json" (or "Wood")
// read once through the asset cache; each world makes its own material of it, one for all the
// renderers of that world that name the file, and writes that material back as the file's path.
// Copies do not describe: they carry the live materials (see Renderer::Fields).
struct MaterialField {
  std::string _shader = "Standard";
  Color _color = Color::White();
  int _mode = 0;              // the Standard shaders' rendering mode, 0..3
  float _glossiness = -1.0f;  // below 0: the shader's default
  float _metallic = -1.0f;
  Color _emission = Color::Black();
  // An image file under the assets folder; a bare name (as older files have it) means
  // textures/<name>.png.
  AssetRef<Texture2D> _texture;
  // The material file this stands for; when it has a path the values above are not used.
  AssetRef<MaterialFile> _file;

  void Fields(FieldVisitor& v);
  AssetRef<MaterialFile>& FileForm();

  static MaterialField From(const std::shared_ptr<Material>& material);
  // The material described: one made from the values, or the current world's equal one.
  // A material file's material (the current world's own) when it has a path; none when the file
  // did not load (the slot draws with the default material).
  std::shared_ptr<Material> Resolve() const;

 private:
  // `share`: one material for equal inline descriptions of a world; a file's is its own.
  std::shared_ptr<Material> Resolve(bool share) const;
};

// A material file's content, assets/materials/<name>.json: one description, immutable and shared
// by every world as the cache's other assets are; worlds make their live materials of it.
struct MaterialFile {
  MaterialField description;
};

}  // namespace engine
