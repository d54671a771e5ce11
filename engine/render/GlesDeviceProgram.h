#pragma once
// Inside the OpenGL ES device only: a compiled program and the uniforms the engine supplies.
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/render/GlesGraphicsDevice.h"

namespace engine {

// What the engine itself supplies to programs, under the "hn_" prefix (materials' values go by
// their property names); a name a program lacks has location -1 and is skipped.
enum EEngineUniform {
  U_MODEL,
  U_NORMAL_MATRIX,
  U_VIEW_PROJECTION,
  U_VIEW,
  U_SHADOW_MATRIX,
  U_SHADOW_MAP,
  U_LIGHT_DIRECTION,
  U_LIGHT_COLOR,
  U_AMBIENT_SKY,
  U_AMBIENT_GROUND,
  U_CAMERA_POSITION,
  U_FOG_COLOR,
  U_FOG_PARAMS,
  U_SHADOW_PARAMS,
  U_RECEIVE_SHADOWS,
  U_INVERSE_VIEW_PROJECTION,
  U_SKY_COLOR,
  U_HORIZON_COLOR,
  U_LIGHT_VIEW_PROJECTION,
  U_SHADOW_BIAS,
  U_BONES,
  U_COUNT
};

inline constexpr const char* ENGINE_UNIFORM_NAMES[U_COUNT] = {
    "hn_Model",        "hn_NormalMatrix",  "hn_ViewProjection",      "hn_View",
    "hn_ShadowMatrix", "hn_ShadowMap",     "hn_LightDirection",      "hn_LightColor",
    "hn_AmbientSky",   "hn_AmbientGround", "hn_CameraPosition",      "hn_FogColor",
    "hn_FogParams",    "hn_ShadowParams",  "hn_ReceiveShadows",      "hn_InverseViewProjection",
    "hn_SkyColor",     "hn_HorizonColor",  "hn_LightViewProjection", "hn_ShadowBias",
    "hn_Bones"};

struct GlesGraphicsDevice::Program {
  GLuint id = 0;
  GLint uniforms[U_COUNT];
  // The shader whose properties the program reads, and per property (in its order) the uniform's
  // location and, for textures, the unit it samples.
  const Shader* owner = nullptr;
  struct Slot {
    GLint location = -1;
    int unit = -1;
  };
  std::vector<Slot> properties;
  std::uint64_t frameVersion = 0;
  std::uint64_t shadowVersion = 0;
  const MaterialState* material = nullptr;
  std::uint64_t materialVersion = 0;
};

}  // namespace engine
