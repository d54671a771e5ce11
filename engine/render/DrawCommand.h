#pragma once
#include <cstdint>
#include <span>

#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/RenderState.h"
#include "engine/render/Vertex.h"

namespace engine {

enum class EMeshTopology { Triangles, Lines };
enum class EFogMode { Off = 0, Linear = 1, Exponential = 2, ExponentialSquared = 3 };
HN_ENUM_NAMES(EFogMode, Off, Linear, Exponential, ExponentialSquared)

// Per camera (or per overlay pass): the view and the scene's lighting.
struct FrameConstants {
  Matrix4x4 view = Matrix4x4::Identity();
  Matrix4x4 projection = Matrix4x4::Identity();
  Matrix4x4 viewProjection = Matrix4x4::Identity();
  Vector3 cameraPosition;
  bool hasLight = false;
  Vector3 lightDirection{0, 1, 0};    // towards the light
  Color lightColor = Color::Black();  // colour times intensity
  Color ambientSky{0.4f, 0.4f, 0.4f, 1};
  Color ambientGround{0.4f, 0.4f, 0.4f, 1};
  EFogMode fogMode = EFogMode::Off;
  Color fogColor = Color::Gray();
  float fogDensity = 0.01f;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  bool shadows = false;
  Matrix4x4 shadowMatrix = Matrix4x4::Identity();  // world to shadow map [0, 1]^3
  float shadowStrength = 1.0f;
  float shadowBias = 0.0f;  // in the shadow map's depth units
  bool softShadows = true;
  int shadowMapSize = 1024;
  Color skyColor{0.5f, 0.7f, 0.9f, 1};
  Color horizonColor{0.8f, 0.85f, 0.9f, 1};
};

// One draw: a device mesh (or vertices given inline), a range of its indices, a material and a
// model matrix.
struct DrawCommand {
  std::uint32_t mesh = 0;  // 0: draw `vertices` and `indices`
  std::span<const Vertex> vertices;
  std::span<const std::uint32_t> indices;
  int indexStart = 0;
  int indexCount = 0;
  EMeshTopology topology = EMeshTopology::Triangles;
  const MaterialState* material = nullptr;
  // A device texture sampled as "_MainTex" instead of the material's (overlay runs, blits); 0: the
  // material's own.
  std::uint32_t mainTexture = 0;
  Matrix4x4 model = Matrix4x4::Identity();
  bool mirrored = false;  // the model matrix flips handedness: the faces wind the other way
  bool receiveShadows = true;
  bool depthTest = true;
  // Skinning: the skin matrices of the draw's bones (bind space to world space); a draw with bones
  // is drawn with the skinned variant of its program and its model matrix is not used.
  std::span<const Matrix4x4> bones;
};

}  // namespace engine
