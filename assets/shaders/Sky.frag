// From the horizon colour to the sky colour by the height of the view ray.
precision highp float;
in vec2 vNdc;
uniform mat4 hn_InverseViewProjection;
uniform vec3 hn_CameraPosition;
uniform vec3 hn_SkyColor;
uniform vec3 hn_HorizonColor;
out vec4 fragColor;
void main() {
  vec4 far = hn_InverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = hn_InverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float t = 1.0 - pow(1.0 - clamp(dir.y, 0.0, 1.0), 7.0);
  fragColor = vec4(mix(hn_HorizonColor, hn_SkyColor, t), 1.0);
}
