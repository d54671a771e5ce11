// Lit surfaces: world position, normal and the shadow map position for the fragment stage. The
// skinned variant (HN_SKINNED) takes the vertex from bind space to the world by its bones.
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
#ifdef HN_SKINNED
  // Bones turn and move their vertices; their normals turn with them.
  mat4 skin = hn_SkinMatrix();
  vec4 world = skin * vec4(aPosition, 1.0);
  vNormal = mat3(skin) * aNormal;
#else
  vec4 world = hn_Model * vec4(aPosition, 1.0);
  vNormal = hn_NormalMatrix * aNormal;
#endif
  vWorldPosition = world.xyz;
  vColor = aColor;
  vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
  vViewDepth = (hn_View * world).z;
  vShadowPosition = hn_ShadowMatrix * world;
  gl_Position = hn_ViewProjection * world;
}
