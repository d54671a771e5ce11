// _Color, times _MainTex with TEXTURED, times the vertex colour with VERTEX_COLOR; fogged with FOG.
// UI draws distance-field text where a vertex asks for it.
precision highp float;
in vec4 vColor;
in vec2 vUV;
in float vViewDepth;
#ifdef UI
in vec2 vUi;
#endif
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
uniform vec4 hn_FogColor;
uniform vec4 hn_FogParams;
out vec4 fragColor;
void main() {
  vec4 c = _Color;
#ifdef UI
  if (vUi.x > 0.5) {
    // Distance-field text: the edge sits at 0.5; the blend band is one screen pixel wide.
    float d = texture(_MainTex, vUV).a;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float edge = 0.5 - vUi.y;
    c *= vec4(1.0, 1.0, 1.0, smoothstep(edge - w, edge + w, d));
  } else {
    c *= texture(_MainTex, vUV);
  }
#elif defined(TEXTURED)
  c *= texture(_MainTex, vUV);
#endif
#ifdef VERTEX_COLOR
  c *= vColor;
#endif
#ifdef _ALPHATEST_ON
  if (c.a < _Cutoff) discard;
#endif
#ifdef FOG
  int mode = int(hn_FogParams.x + 0.5);
  if (mode != 0) {
    float d = abs(vViewDepth);
    float f;
    if (mode == 1) f = clamp((hn_FogParams.w - d) / max(hn_FogParams.w - hn_FogParams.z, 1e-4), 0.0, 1.0);
    else if (mode == 2) f = exp(-hn_FogParams.y * d);
    else { float e = hn_FogParams.y * d; f = exp(-e * e); }
    c.rgb = mix(hn_FogColor.rgb, c.rgb, f);
  }
#endif
  fragColor = c;
}
