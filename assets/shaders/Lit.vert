// Lit surfaces: world position, normal and the shadow map position for the fragment stage.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 hn_Model;
uniform mat3 hn_NormalMatrix;
uniform mat4 hn_ViewProjection;
uniform mat4 hn_View;
uniform mat4 hn_ShadowMatrix;
uniform vec4 _MainTex_ST;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vViewDepth;
out vec4 vShadowPosition;
void main() {
  vec4 world = hn_Model * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = hn_NormalMatrix * aNormal;
  vColor = aColor;
  vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
  vViewDepth = (hn_View * world).z;
  vShadowPosition = hn_ShadowMatrix * world;
  gl_Position = hn_ViewProjection * world;
}
