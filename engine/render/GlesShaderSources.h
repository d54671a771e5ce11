#pragma once

namespace engine {

// GLSL ES 3.00 sources of the OpenGL ES back end. Each program family is compiled per variant with
// "#define" lines put after the version line.
struct GlesShaderSources {
  static const char* LIT_VERTEX;
  static const char* LIT_FRAGMENT;
  static const char* UNLIT_VERTEX;
  static const char* UNLIT_FRAGMENT;
  static const char* SKY_VERTEX;
  static const char* SKY_FRAGMENT;
  static const char* SHADOW_VERTEX;
  static const char* SHADOW_FRAGMENT;
  // Put before the vertex stage of every program: with HN_SKINNED defined it declares the bone
  // attributes (6 indices, 7 weights), the palette uBones (three rows a bone) and SkinMatrix().
  static const char* SKINNING;
};

}  // namespace engine
