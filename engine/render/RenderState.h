#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"

namespace engine {

// Blend factors by the engine's codes, as materials store them in "_SrcBlend" and "_DstBlend".
enum class EBlendFactor {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

// Which faces are culled, as materials store it in "_Cull".
enum class ECullMode { Off = 0, Front = 1, Back = 2 };

// Render queues: up to ALPHA_TEST_QUEUE_END is opaque (drawn front to back), above it transparent
// (drawn back to front).
inline constexpr int GEOMETRY_QUEUE = 2000;
inline constexpr int ALPHA_TEST_QUEUE = 2450;
inline constexpr int OPAQUE_QUEUE_END = 2500;
inline constexpr int TRANSPARENT_QUEUE = 3000;

class Shader;
class Texture;

enum class EMaterialPropertyType { Float, Color, Vector, Texture };

// The render state of one pass, resolved from the shader's description and the material's values.
struct PassState {
  EBlendFactor srcBlend = EBlendFactor::One;
  EBlendFactor dstBlend = EBlendFactor::Zero;
  bool zWrite = true;
  bool zTest = true;
  ECullMode cull = ECullMode::Back;
  bool operator==(const PassState&) const = default;
};

// One property value of a material, in the order of its shader's properties.
struct MaterialValue {
  int id;
  EMaterialPropertyType type;
  Vector4 value;
  const Texture* texture = nullptr;  // textures: none samples white
};

// Everything a back end needs of a material to draw with it, resolved once per material change:
// the shader (the error shader when the material is in error), the enabled keywords it declares,
// the queue, each pass's state and the values the device sets by name on the programs.
struct MaterialState {
  const Shader* shader = nullptr;
  std::uint32_t keywords = 0;  // bits: the shader's keywords (see Shader::KeywordBit)
  int queue = GEOMETRY_QUEUE;
  PassState forward;
  bool castsShadows = false;  // the shader has a shadow-caster pass
  PassState shadowCaster;
  std::vector<MaterialValue> values;
  std::uint64_t version = 0;  // changes whenever a value above does

  // The state every draw in error takes: "Hidden/Error", opaque.
  static const MaterialState& Error();
};

}  // namespace engine
