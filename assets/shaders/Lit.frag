// Lambert plus a Blinn-Phong highlight scaled by _Glossiness, hemisphere ambient, the directional
// light's shadow map and fog. SPECULAR_SETUP takes the highlight colour from _SpecColor instead of
// _Metallic; DIFFUSE_ONLY leaves the highlight out and keeps the albedo's alpha.
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vViewDepth;
in vec4 vShadowPosition;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _SpecColor;
uniform vec4 _EmissionColor;
uniform float _Cutoff;
uniform sampler2DShadow hn_ShadowMap;
uniform vec3 hn_LightDirection;
uniform vec3 hn_LightColor;
uniform vec3 hn_AmbientSky;
uniform vec3 hn_AmbientGround;
uniform vec3 hn_CameraPosition;
uniform vec4 hn_FogColor;
uniform vec4 hn_FogParams;    // mode (the program's variant decides), density, start, end
uniform vec4 hn_ShadowParams; // on, strength, texel size, soft (the program's variant decides)
uniform float hn_ReceiveShadows;
uniform float hn_ShadowBias;
out vec4 fragColor;

// The frame's shadows and fog choose the program (HN_SHADOWS, HN_SOFT_SHADOWS, HN_FOG_LINEAR,
// HN_FOG_EXP, HN_FOG_EXP2): the software rasteriser would run every side of a branch per pixel.
float Shadow() {
#ifdef HN_SHADOWS
  vec3 p = vShadowPosition.xyz / vShadowPosition.w;
  if (hn_ReceiveShadows < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= hn_ShadowBias;
#ifdef HN_SOFT_SHADOWS
  // The 3 x 3 filtered taps one texel apart weigh the 4 x 4 texels around p by (1 - f, 1, 1, f)
  // along each axis (f the position between texels). Two filtered taps per axis give the same
  // weights: one between the first pair at 1 / (2 - f), one between the last at f / (1 + f), each
  // scaled by its pair's sum. Four taps instead of nine, the same filter.
  float texel = hn_ShadowParams.z;
  vec2 t = p.xy / texel - 0.5;
  vec2 i = floor(t);
  vec2 f = t - i;
  vec2 w0 = 2.0 - f;
  vec2 w1 = 1.0 + f;
  vec2 p0 = (i - 0.5 + 1.0 / w0) * texel;
  vec2 p1 = (i + 1.5 + f / w1) * texel;
  float lit = w0.x * w0.y * texture(hn_ShadowMap, vec3(p0.x, p0.y, p.z)) + w1.x * w0.y * texture(hn_ShadowMap, vec3(p1.x, p0.y, p.z)) +
              w0.x * w1.y * texture(hn_ShadowMap, vec3(p0.x, p1.y, p.z)) + w1.x * w1.y * texture(hn_ShadowMap, vec3(p1.x, p1.y, p.z));
  lit /= 9.0;
#else
  float lit = texture(hn_ShadowMap, p);
#endif
  return mix(1.0, lit, hn_ShadowParams.y);
#else
  return 1.0;
#endif
}

vec3 Fog(vec3 c) {
#if defined(HN_FOG_LINEAR) || defined(HN_FOG_EXP) || defined(HN_FOG_EXP2)
  float d = abs(vViewDepth);
#if defined(HN_FOG_LINEAR)
  float f = clamp((hn_FogParams.w - d) / max(hn_FogParams.w - hn_FogParams.z, 1e-4), 0.0, 1.0);
#elif defined(HN_FOG_EXP)
  float f = exp(-hn_FogParams.y * d);
#else
  float e = hn_FogParams.y * d;
  float f = exp(-e * e);
#endif
  return mix(hn_FogColor.rgb, c, f);
#else
  return c;
#endif
}

void main() {
  vec4 albedo = texture(_MainTex, vUV) * _Color * vColor;
#ifdef _ALPHATEST_ON
  if (albedo.a < _Cutoff) discard;
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, hn_LightDirection), 0.0);
  vec3 direct = hn_LightColor * ndl * (ndl > 0.0 ? Shadow() : 1.0);
  vec3 ambient = mix(hn_AmbientGround, hn_AmbientSky, n.y * 0.5 + 0.5);
#ifdef DIFFUSE_ONLY
  vec3 color = albedo.rgb * (ambient + direct);
#else
#ifdef SPECULAR_SETUP
  vec3 specColor = _SpecColor.rgb;
  vec3 diffuse = albedo.rgb * (1.0 - max(max(_SpecColor.r, _SpecColor.g), _SpecColor.b));
#else
  vec3 specColor = mix(vec3(0.04), albedo.rgb, _Metallic);
  vec3 diffuse = albedo.rgb * (1.0 - _Metallic);
#endif
#ifdef _ALPHAPREMULTIPLY_ON
  diffuse *= albedo.a;
#endif
  vec3 v = normalize(hn_CameraPosition - vWorldPosition);
  vec3 h = normalize(hn_LightDirection + v);
  float shininess = exp2(_Glossiness * 10.0 + 1.0);
  float highlight = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) * 0.0398 * _Glossiness;
  vec3 color = diffuse * (ambient + direct) + specColor * highlight * direct + specColor * ambient * 0.25 * _Glossiness;
#endif
  color += _EmissionColor.rgb;  // left at zero by shaders without the property
  color = Fog(color);
#if defined(_ALPHABLEND_ON) || defined(_ALPHAPREMULTIPLY_ON) || defined(DIFFUSE_ONLY)
  fragColor = vec4(color, albedo.a);
#else
  fragColor = vec4(color, 1.0);
#endif
}
