// Depth only, from the light.
layout(location = 0) in vec3 aPosition;
uniform mat4 hn_Model;
uniform mat4 hn_LightViewProjection;
void main() {
#ifdef HN_SKINNED
  gl_Position = hn_LightViewProjection * (hn_SkinMatrix() * vec4(aPosition, 1.0));
#else
  gl_Position = hn_LightViewProjection * (hn_Model * vec4(aPosition, 1.0));
#endif
}
