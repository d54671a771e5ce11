#pragma once
#include <array>
#include <string>
#include <string_view>

namespace engine {

// The names of the 32 object layers in the current world. Layers 0, 1, 2, 4 and 5 carry the built-in names
// "Default", "TransparentFX", "Ignore Raycast", "Water" and "UI"; a project names the others.
class Layers {
 public:
  static constexpr int COUNT = 32;
  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer, empty when unnamed or out of range.
  static const std::string& LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  // A mask with the bits of the named layers (unknown names add nothing).
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
