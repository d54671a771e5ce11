#pragma once

namespace engine {

class Material;

// The four rendering modes of the "Standard" shaders, switched through material values:
//
//   mode  "RenderType"   "_Mode"  "_SrcBlend"  "_DstBlend"  "_ZWrite"  keyword on              queue
//   0     "Opaque"       0        1 (one)      0 (zero)     1          none                    -1 (the shader's)
//   1     "Cutout"       1        1 (one)      0 (zero)     1          "_ALPHATEST_ON"         2450
//   2     "Fade"         2        5 (src a)    10 (1 - src a) 0        "_ALPHABLEND_ON"        3000
//   3     "Transparent"  3        1 (one)      10 (1 - src a) 0        "_ALPHAPREMULTIPLY_ON"  3000
//
// The values are set in this order: the tag, "_Mode", the three integers, the three keywords (the
// other two off), the render queue. Any other mode changes nothing.
class StandardShaderMode {
 public:
  static constexpr int OPAQUE = 0;
  static constexpr int CUTOUT = 1;
  static constexpr int FADE = 2;
  static constexpr int TRANSPARENT = 3;
  // The keywords the modes switch.
  static constexpr const char* KEYWORDS[3] = {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"};

  static void Apply(Material& material, int blendMode);
};

}  // namespace engine
