#pragma once
#include <cstdint>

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

// The program families the back ends compile; each named shader is one of them.
enum class EShaderKind { Standard, StandardSpecular, TransparentDiffuse, UnlitColor, UnlitTexture, Sprite, Ui };

// Render queues: up to ALPHA_TEST_QUEUE_END is opaque (drawn front to back), above it transparent
// (drawn back to front).
inline constexpr int GEOMETRY_QUEUE = 2000;
inline constexpr int ALPHA_TEST_QUEUE = 2450;
inline constexpr int OPAQUE_QUEUE_END = 2500;
inline constexpr int TRANSPARENT_QUEUE = 3000;

class Texture;

// Everything a back end needs of a material to draw with it, resolved once per material change.
struct MaterialState {
  EShaderKind kind = EShaderKind::Standard;
  std::uint32_t keywords = 0;  // bits: the shader's keywords (see Shader::KeywordBit)
  int queue = GEOMETRY_QUEUE;
  EBlendFactor srcBlend = EBlendFactor::One;
  EBlendFactor dstBlend = EBlendFactor::Zero;
  bool zWrite = true;
  ECullMode cull = ECullMode::Back;
  Color color = Color::White();
  Vector4 mainTexST{1, 1, 0, 0};  // scale xy, offset zw
  const Texture* mainTexture = nullptr;
  float cutoff = 0.5f;
  float glossiness = 0.5f;
  float metallic = 0.0f;
  Color specColor{0.2f, 0.2f, 0.2f, 1.0f};
  Color emission = Color::Black();
  std::uint64_t version = 0;  // changes whenever a value above does
};

// Keyword bits of the Standard family, in the order the shaders declare them.
inline constexpr std::uint32_t KEYWORD_ALPHATEST = 1u << 0;
inline constexpr std::uint32_t KEYWORD_ALPHABLEND = 1u << 1;
inline constexpr std::uint32_t KEYWORD_ALPHAPREMULTIPLY = 1u << 2;

}  // namespace engine
