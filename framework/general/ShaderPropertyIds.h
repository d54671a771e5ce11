#pragma once

namespace framework {

// The identifiers of the render pipeline's common material properties, each asked of the engine
// once, as the program starts.
class ShaderPropertyIds {
 public:
  static const int BASE_MAP_ID;        // "_BaseMap"
  static const int BASE_COLOR_ID;      // "_BaseColor"
  static const int SPECULAR_MAP_ID;    // "_SpecGlossMap"
  static const int SPECULAR_COLOR_ID;  // "_SpecColor"
  static const int NORMAL_MAP_ID;      // "_BumpMap"
  static const int EMISSION_MAP_ID;    // "_EmissionMap"
  static const int EMISSION_COLOR_ID;  // "_EmissionColor"
};

}  // namespace framework
