#pragma once
#include <memory>
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Vector4.h"

namespace engine {

class FieldVisitor;
class Material;
class Texture2D;
struct MaterialFile;

// One more value of a material by its property name, for what the keys of MaterialField do not
// name: {"_name": "_MainTex_ST", "_type": "Vector", "_vector": [2, 2, 0.5, 0]}; "_type" is Float
// ("_float"), Color ("_color"), Vector ("_vector") or Texture ("_texture", an image path).
struct MaterialValueField {
  std::string _name;
  std::string _type = "Float";
  float _float = 0.0f;
  Color _color = Color::White();
  Vector4 _vector;
  AssetRef<Texture2D> _texture;

  void Fields(FieldVisitor& v);
};

// How a scene file (or a component copy) writes a renderer's material:
//   {"_shader": "Standard", "_color": "#C8A060", "_mode": 0, "_glossiness": 0.2, "_metallic": 0,
//    "_emission": "#000000", "_texture": "textures/Sand.png",
//    "_keywords": ["_ALPHATEST_ON"], "_values": [{"_name": "_Cutoff", "_float": 0.3}]}
// Every key may be left out. Values and keywords go through the material's checks: a property the
// shader does not have is refused, a keyword it does not declare draws the error shader; both are
// logged naming the material (a file's material is named after the file). Equal descriptions share one material within
// a world (the world's described materials hold them weakly: a material nothing draws with any more is made again). Or
// the path of a material file holding one description, assets/materials/<name>.json:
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
  std::vector<std::string> _keywords;
  std::vector<MaterialValueField> _values;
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
  // `name`: the material's name, else its shader's.
  std::shared_ptr<Material> Resolve(bool share, std::string_view name) const;
};

// A material file's content, assets/materials/<name>.json: one description, immutable and shared
// by every world as the cache's other assets are; worlds make their live materials of it.
struct MaterialFile {
  MaterialField description;
};

}  // namespace engine
