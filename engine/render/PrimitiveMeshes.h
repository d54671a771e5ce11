#pragma once
#include <memory>
#include <optional>
#include <string_view>

namespace engine {

class Mesh;

enum class EPrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone };

// The low-poly primitive shapes, flat shaded (every face has its own vertices and normal):
//   Cube      1 x 1 x 1, centred
//   Sphere    diameter 1, 16 x 10 facets
//   Capsule   height 2 along y, radius 0.5
//   Cylinder  height 2 along y, radius 0.5, 16 sides
//   Cone      height 1 along y (apex up), base radius 0.5, 16 sides
//   Plane     10 x 10 in x and z, facing up, 10 x 10 cells
//   Quad      1 x 1 in x and y, facing -z (towards a camera looking along +z)
class PrimitiveMeshes {
 public:
  // A new mesh of the shape, to change freely.
  static std::shared_ptr<Mesh> Create(EPrimitiveType type);
  // The one shared mesh of the shape (named after it), made on first use.
  static std::shared_ptr<Mesh> Shared(EPrimitiveType type);

  static std::string_view Name(EPrimitiveType type);
  static std::optional<EPrimitiveType> FromName(std::string_view name);
};

}  // namespace engine
