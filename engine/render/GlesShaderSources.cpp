/*
 * Holds the GLSL text of four program pairs: lit, unlit, sky and shadow depth. The two stages of a
 * pair meet through equally named out and in variables, so a varying added to one stage has to be
 * added to the other, under the same #ifdef. Variants are picked by macros tested in the text,
 * which carries no version line and leaves HN_MAX_BONES to be defined ahead of it. The mesh vertex
 * stages call SkinMatrix() when HN_SKINNED is defined, so SKINNING has to precede them. The fog
 * formulas stand in both LIT_FRAGMENT and UNLIT_FRAGMENT, and a change to one belongs in the
 * other.
 */
#include "engine/render/GlesShaderSources.h"

namespace engine {

// Bone b takes three vec4s, the upper rows of its matrix: bone 5 reads uBones[15] to uBones[17].
// The clamp keeps a bad index inside the array. The mat4 constructor takes columns, hence the
// transpose. Weights are used as given: a sum below 1 pulls the vertex towards the world origin,
// because the last row stays 0, 0, 0, 1.
const char* GlesShaderSources::SKINNING = R"(
#ifdef HN_SKINNED
layout(location = 6) in ivec4 aBoneIndices;
layout(location = 7) in vec4 aBoneWeights;
uniform vec4 uBones[HN_MAX_BONES * 3];
// The vertex's skin matrix: its bones' matrices blended by weight (bind space to world space).
mat4 SkinMatrix() {
  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
  for (int k = 0; k < 4; ++k) {
    int b = clamp(aBoneIndices[k], 0, HN_MAX_BONES - 1) * 3;
    float w = aBoneWeights[k];
    r0 += uBones[b] * w;
    r1 += uBones[b + 1] * w;
    r2 += uBones[b + 2] * w;
  }
  return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
#endif
)";

// With skinning the bones lead straight to world space, so uModel and uNormalMatrix play no part.
// uMainTexST scales by xy, then shifts by zw: with (2, 2, 0.5, 0) the coordinate (0.25, 0.5)
// becomes (1, 1). The normal is passed on at whatever length it has, and the fragment stage
// normalizes it.
const char* GlesShaderSources::LIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform mat4 uShadowMatrix;
uniform vec4 uMainTexST;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vViewDepth;
out vec4 vShadowPosition;
void main() {
#ifdef HN_SKINNED
  // Bones turn and move their vertices; their normals turn with them.
  mat4 skin = SkinMatrix();
  vec4 world = skin * vec4(aPosition, 1.0);
  vNormal = mat3(skin) * aNormal;
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
  vNormal = uNormalMatrix * aNormal;
#endif
  vWorldPosition = world.xyz;
  vColor = aColor;
  vUV = aUV * uMainTexST.xy + uMainTexST.zw;
  vViewDepth = (uView * world).z;
  vShadowPosition = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
)";

// Shadow() gives the share of direct light that arrives: outside the map it is 1, and a fully
// shadowed point at strength 0.6 keeps 0.4. Soft shadows average nine samples one texel apart. In
// Fog(), f is the share of surface colour kept: start 10, end 50 and depth 20 give 30 / 40 = 0.75,
// and the 1e-4 floor avoids dividing by zero when start equals end. Back faces turn their normal
// to be lit from their own side. Glossiness 0 to 1 maps to an exponent of 2 to 2048.
const char* GlesShaderSources::LIT_FRAGMENT = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vViewDepth;
in vec4 vShadowPosition;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform float uGlossiness;
uniform float uMetallic;
uniform vec3 uSpecColor;
uniform vec3 uEmission;
uniform float uCutoff;
uniform vec4 uFogColor;
uniform vec4 uFogParams;    // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec4 uShadowParams; // on, strength, texel size, soft
uniform float uReceiveShadows;
uniform float uShadowBias;
out vec4 fragColor;

float Shadow() {
  if (uShadowParams.x < 0.5 || uReceiveShadows < 0.5) return 1.0;
  vec3 p = vShadowPosition.xyz / vShadowPosition.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= uShadowBias;
  float lit;
  if (uShadowParams.w > 0.5) {
    lit = 0.0;
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y) lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowParams.z, p.z));
    lit /= 9.0;
  } else {
    lit = texture(uShadowMap, p);
  }
  return mix(1.0, lit, uShadowParams.y);
}

vec3 Fog(vec3 c) {
  int mode = int(uFogParams.x + 0.5);
  if (mode == 0) return c;
  float d = abs(vViewDepth);
  float f;
  if (mode == 1) f = clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
  else if (mode == 2) f = exp(-uFogParams.y * d);
  else { float e = uFogParams.y * d; f = exp(-e * e); }
  return mix(uFogColor.rgb, c, f);
}

void main() {
  vec4 albedo = texture(uMainTex, vUV) * uColor * vColor;
#ifdef ALPHATEST
  if (albedo.a < uCutoff) discard;
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, uLightDirection), 0.0);
  vec3 direct = uLightColor * ndl * (ndl > 0.0 ? Shadow() : 1.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#ifdef DIFFUSE_ONLY
  vec3 color = albedo.rgb * (ambient + direct);
#else
#ifdef SPECULAR_SETUP
  vec3 specColor = uSpecColor;
  vec3 diffuse = albedo.rgb * (1.0 - max(max(uSpecColor.r, uSpecColor.g), uSpecColor.b));
#else
  vec3 specColor = mix(vec3(0.04), albedo.rgb, uMetallic);
  vec3 diffuse = albedo.rgb * (1.0 - uMetallic);
#endif
#ifdef ALPHAPREMULTIPLY
  diffuse *= albedo.a;
#endif
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  vec3 h = normalize(uLightDirection + v);
  float shininess = exp2(uGlossiness * 10.0 + 1.0);
  float highlight = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) * 0.0398 * uGlossiness;
  vec3 color = diffuse * (ambient + direct) + specColor * highlight * direct + specColor * ambient * 0.25 * uGlossiness;
#endif
  color += uEmission;
  color = Fog(color);
#if defined(ALPHABLEND) || defined(ALPHAPREMULTIPLY) || defined(DIFFUSE_ONLY)
  fragColor = vec4(color, albedo.a);
#else
  fragColor = vec4(color, 1.0);
#endif
}
)";

// UI has to be defined for both stages or for neither, as the fragment stage reads vUi under the
// same macro. The normal attribute is declared just for that case, since nothing here is lit.
const char* GlesShaderSources::UNLIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform vec4 uMainTexST;
out vec4 vColor;
out vec2 vUV;
out float vViewDepth;
#ifdef UI
// The user interface passes per-vertex drawing parameters in the normal: x 1 for distance-field
// text, y how far to grow the glyph's edge (outlines), in distance units.
layout(location = 1) in vec3 aNormal;
out vec2 vUi;
#endif
void main() {
#ifdef UI
  vUi = aNormal.xy;
#endif
#ifdef HN_SKINNED
  vec4 world = SkinMatrix() * vec4(aPosition, 1.0);
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
#endif
  vColor = aColor;
  vUV = aUV * uMainTexST.xy + uMainTexST.zw;
  vViewDepth = (uView * world).z;
  gl_Position = uViewProjection * world;
}
)";

// UI is tested before TEXTURED, and with neither defined the texture is not sampled.
// Distance-field text takes just its coverage from the texture, so its colour comes from uColor
// and the vertex: a growth of 0.1 moves the edge from 0.5 to 0.4. The cutoff is tested after the
// vertex colour is applied, so vertex alpha counts too. Fog leaves alpha alone.
const char* GlesShaderSources::UNLIT_FRAGMENT = R"(
precision highp float;
in vec4 vColor;
in vec2 vUV;
in float vViewDepth;
#ifdef UI
in vec2 vUi;
#endif
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uCutoff;
uniform vec4 uFogColor;
uniform vec4 uFogParams;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
#ifdef UI
  if (vUi.x > 0.5) {
    // Distance-field text: the edge sits at 0.5; the blend band is one screen pixel wide.
    float d = texture(uMainTex, vUV).a;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float edge = 0.5 - vUi.y;
    c *= vec4(1.0, 1.0, 1.0, smoothstep(edge - w, edge + w, d));
  } else {
    c *= texture(uMainTex, vUV);
  }
#elif defined(TEXTURED)
  c *= texture(uMainTex, vUV);
#endif
#ifdef VERTEX_COLOR
  c *= vColor;
#endif
#ifdef ALPHATEST
  if (c.a < uCutoff) discard;
#endif
#ifdef FOG
  int mode = int(uFogParams.x + 0.5);
  if (mode != 0) {
    float d = abs(vViewDepth);
    float f;
    if (mode == 1) f = clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
    else if (mode == 2) f = exp(-uFogParams.y * d);
    else { float e = uFogParams.y * d; f = exp(-e * e); }
    c.rgb = mix(uFogColor.rgb, c.rgb, f);
  }
#endif
  fragColor = c;
}
)";

// Three vertices made from gl_VertexID, (-1, -1), (3, -1) and (-1, 3), form one triangle that
// covers the screen without any vertex buffer. Its depth is exactly 1, so against a buffer cleared
// to 1 the depth test has to accept equal values.
const char* GlesShaderSources::SKY_VERTEX = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// The view ray runs from the unprojected near point to the far point of the pixel. Looking level
// or down gives the horizon colour. The seventh power makes the change quick near the horizon: at
// dir.y 0.1, t is already about 0.52.
const char* GlesShaderSources::SKY_FRAGMENT = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float t = 1.0 - pow(1.0 - clamp(dir.y, 0.0, 1.0), 7.0);
  fragColor = vec4(mix(uHorizonColor, uSkyColor, t), 1.0);
}
)";

// Places vertices in the world the same way as the lit vertex stage, so that a shadow lines up
// with the mesh that casts it.
const char* GlesShaderSources::SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
#ifdef HN_SKINNED
  gl_Position = uLightViewProjection * (SkinMatrix() * vec4(aPosition, 1.0));
#else
  gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
#endif
}
)";

// Empty because a depth-only pass needs no colour: the rasterizer writes the depth by itself.
const char* GlesShaderSources::SHADOW_FRAGMENT = R"(
precision mediump float;
void main() {}
)";

}  // namespace engine
