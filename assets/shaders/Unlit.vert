// Unlit surfaces, sprites, lines and the user interface.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 hn_Model;
uniform mat4 hn_ViewProjection;
uniform mat4 hn_View;
uniform vec4 _MainTex_ST;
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
  vec4 world = hn_SkinMatrix() * vec4(aPosition, 1.0);
#else
  vec4 world = hn_Model * vec4(aPosition, 1.0);
#endif
  vColor = aColor;
  vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
  vViewDepth = (hn_View * world).z;
  gl_Position = hn_ViewProjection * world;
}
