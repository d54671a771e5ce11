#pragma once
#include <memory>
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"

namespace engine {

class FieldVisitor;
class Material;
class Texture2D;

// How a scene file (or a component copy) writes a renderer's material:
//   {"_shader": "Standard", "_color": "#C8A060", "_mode": 0, "_glossiness": 0.2, "_metallic": 0,
//    "_emission": "#000000", "_texture": "textures/Sand.png"}
// Every key may be left out. Equal descriptions share one material within a world (the world's
// described materials hold them weakly: a material nothing draws with any more is made again).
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

  void Fields(FieldVisitor& v);

  static MaterialField From(const std::shared_ptr<Material>& material);
  // The material described: one made from the values, or the current world's equal one.
  std::shared_ptr<Material> Resolve() const;
};

}  // namespace engine
