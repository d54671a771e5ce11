#include "engine/render/GlesGraphicsDevice.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlesShaderSources.h"

namespace engine {

namespace {

// Uniforms every program may have; a name a program lacks has location -1 and is skipped by GL.
enum EUniform {
  U_MODEL,
  U_NORMAL_MATRIX,
  U_VIEW_PROJECTION,
  U_VIEW,
  U_SHADOW_MATRIX,
  U_MAIN_TEX_ST,
  U_COLOR,
  U_MAIN_TEX,
  U_SHADOW_MAP,
  U_LIGHT_DIRECTION,
  U_LIGHT_COLOR,
  U_AMBIENT_SKY,
  U_AMBIENT_GROUND,
  U_CAMERA_POSITION,
  U_GLOSSINESS,
  U_METALLIC,
  U_SPEC_COLOR,
  U_EMISSION,
  U_CUTOFF,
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

constexpr const char* UNIFORM_NAMES[U_COUNT] = {"uModel",          "uNormalMatrix",   "uViewProjection",
                                                "uView",           "uShadowMatrix",   "uMainTexST",
                                                "uColor",          "uMainTex",        "uShadowMap",
                                                "uLightDirection", "uLightColor",     "uAmbientSky",
                                                "uAmbientGround",  "uCameraPosition", "uGlossiness",
                                                "uMetallic",       "uSpecColor",      "uEmission",
                                                "uCutoff",         "uFogColor",       "uFogParams",
                                                "uShadowParams",   "uReceiveShadows", "uInverseViewProjection",
                                                "uSkyColor",       "uHorizonColor",   "uLightViewProjection",
                                                "uShadowBias",     "uBones"};

GLenum Factor(EBlendFactor f) {
  switch (f) {
    case EBlendFactor::Zero:
      return GL_ZERO;
    case EBlendFactor::One:
      return GL_ONE;
    case EBlendFactor::DstColor:
      return GL_DST_COLOR;
    case EBlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case EBlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case EBlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case EBlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case EBlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case EBlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case EBlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case EBlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

void Matrix(GLint location, const Matrix4x4& m) {
  if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}
void Vec3(GLint location, Vector3 v) {
  if (location >= 0) glUniform3f(location, v.x, v.y, v.z);
}
void Rgb(GLint location, Color c) {
  if (location >= 0) glUniform3f(location, c.r, c.g, c.b);
}
void Rgba(GLint location, Color c) {
  if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}
void Vec4(GLint location, Vector4 v) {
  if (location >= 0) glUniform4f(location, v.x, v.y, v.z, v.w);
}
void Float(GLint location, float v) {
  if (location >= 0) glUniform1f(location, v);
}

// The inverse transpose of the upper 3 x 3 of the model matrix, column-major.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  Matrix4x4 inverse = model.Inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inverse(c, r);
}

void SetupVertexLayout() {
  auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
}

// The defines of a program's skinned variant.
std::string SkinnedDefines() {
  return "#define HN_SKINNED\n#define HN_MAX_BONES " + std::to_string(MAX_SKIN_BONES) + "\n";
}

}  // namespace

struct GlesGraphicsDevice::Program {
  GLuint id = 0;
  GLint uniforms[U_COUNT];
  std::uint64_t frameVersion = 0;
  std::uint64_t lightVersion = 0;
  const MaterialState* material = nullptr;
  std::uint64_t materialVersion = 0;
  GLuint materialTexture = 0;
};

std::unique_ptr<GlesGraphicsDevice> GlesGraphicsDevice::Create(std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "no context") + ")";
    return nullptr;
  }
  std::unique_ptr<GlesGraphicsDevice> d(new GlesGraphicsDevice());
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  d->_description = std::string(version) + " on " + (renderer ? renderer : "an unknown renderer");

  d->_sky.reset(d->Compile(GlesShaderSources::SKY_VERTEX, GlesShaderSources::SKY_FRAGMENT, "", "sky"));
  d->_shadowCaster.reset(
      d->Compile(GlesShaderSources::SHADOW_VERTEX, GlesShaderSources::SHADOW_FRAGMENT, "", "shadow caster"));
  if (!d->_sky || !d->_shadowCaster) {
    error = "the built-in shaders do not compile on this context";
    return nullptr;
  }
  glGenTextures(1, &d->_white);
  glBindTexture(GL_TEXTURE_2D, d->_white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenVertexArrays(1, &d->_emptyVao);
  glGenVertexArrays(1, &d->_stream.vao);
  glGenBuffers(1, &d->_stream.vbo);
  glGenBuffers(1, &d->_stream.ibo);
  glBindVertexArray(d->_stream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d->_stream.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->_stream.ibo);
  SetupVertexLayout();
  glBindVertexArray(0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDepthFunc(GL_LEQUAL);
  return d;
}

GlesGraphicsDevice::~GlesGraphicsDevice() {
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    if (m.skin) glDeleteBuffers(1, &m.skin);
  }
  for (auto& [id, t] : _targets) {
    glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  }
  for (auto& [id, t] : _textures) glDeleteTextures(1, &t);
  for (auto& [key, p] : _programs) glDeleteProgram(p->id);
  if (_sky) glDeleteProgram(_sky->id);
  if (_shadowCaster) glDeleteProgram(_shadowCaster->id);
  if (_skinnedShadowCaster) glDeleteProgram(_skinnedShadowCaster->id);
  glDeleteTextures(1, &_white);
  glDeleteVertexArrays(1, &_emptyVao);
  glDeleteVertexArrays(1, &_stream.vao);
  glDeleteBuffers(1, &_stream.vbo);
  glDeleteBuffers(1, &_stream.ibo);
  if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
  if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
  for (void* fence : _frameFences)
    if (fence) glDeleteSync(static_cast<GLsync>(fence));
}

GlesGraphicsDevice::Program* GlesGraphicsDevice::Compile(const char* vertex, const char* fragment,
                                                         const std::string& defines, const std::string& name) {
  auto stage = [&](GLenum type, const char* body) -> GLuint {
    std::string source = "#version 300 es\n" + defines;
    if (type == GL_VERTEX_SHADER) source += GlesShaderSources::SKINNING;
    source += body;
    const char* text = source.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof(log), nullptr, log);
      Log::Error("shader \"{}\" ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                 log);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint vs = stage(GL_VERTEX_SHADER, vertex), fs = stage(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return nullptr;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof(log), nullptr, log);
    Log::Error("shader \"{}\" does not link: {}", name, log);
    glDeleteProgram(id);
    return nullptr;
  }
  auto* p = new Program();
  p->id = id;
  for (int u = 0; u < U_COUNT; ++u) p->uniforms[u] = glGetUniformLocation(id, UNIFORM_NAMES[u]);
  glUseProgram(id);
  if (p->uniforms[U_MAIN_TEX] >= 0) glUniform1i(p->uniforms[U_MAIN_TEX], 0);
  if (p->uniforms[U_SHADOW_MAP] >= 0) glUniform1i(p->uniforms[U_SHADOW_MAP], 1);
  glUseProgram(_state.program);
  return p;
}

GlesGraphicsDevice::Program& GlesGraphicsDevice::ProgramFor(EShaderKind kind, std::uint32_t keywords, bool skinned) {
  std::uint64_t key = (static_cast<std::uint64_t>(kind) << 32) | keywords | (skinned ? SKINNED_PROGRAM : 0);
  auto it = _programs.find(key);
  if (it != _programs.end()) return *it->second;
  std::string defines = skinned ? SkinnedDefines() : std::string();
  bool lit =
      kind == EShaderKind::Standard || kind == EShaderKind::StandardSpecular || kind == EShaderKind::TransparentDiffuse;
  if (kind == EShaderKind::StandardSpecular) defines += "#define SPECULAR_SETUP\n";
  if (kind == EShaderKind::TransparentDiffuse) defines += "#define DIFFUSE_ONLY\n";
  if (kind == EShaderKind::UnlitTexture || kind == EShaderKind::Sprite || kind == EShaderKind::Ui)
    defines += "#define TEXTURED\n";
  if (kind == EShaderKind::Sprite || kind == EShaderKind::Ui) defines += "#define VERTEX_COLOR\n";
  if (kind == EShaderKind::Ui) defines += "#define UI\n";
  if (kind == EShaderKind::UnlitColor || kind == EShaderKind::UnlitTexture) defines += "#define FOG\n";
  if (keywords & KEYWORD_ALPHATEST) defines += "#define ALPHATEST\n";
  if (lit && (keywords & KEYWORD_ALPHABLEND)) defines += "#define ALPHABLEND\n";
  if (lit && (keywords & KEYWORD_ALPHAPREMULTIPLY)) defines += "#define ALPHAPREMULTIPLY\n";
  Program* p = lit ? Compile(GlesShaderSources::LIT_VERTEX, GlesShaderSources::LIT_FRAGMENT, defines, "lit")
                   : Compile(GlesShaderSources::UNLIT_VERTEX, GlesShaderSources::UNLIT_FRAGMENT, defines, "unlit");
  if (!p) {
    // Keep drawing with something visible rather than failing every frame.
    p = Compile(GlesShaderSources::UNLIT_VERTEX, GlesShaderSources::UNLIT_FRAGMENT, "", "fallback");
  }
  auto& slot = _programs[key];
  slot.reset(p);
  return *slot;
}

void GlesGraphicsDevice::Use(Program& p) {
  if (_state.program != p.id) {
    glUseProgram(p.id);
    _state.program = p.id;
    ++_stats.programChanges;
  }
  if (p.frameVersion == _frameVersion) return;
  p.frameVersion = _frameVersion;
  const GLint* u = p.uniforms;
  Matrix(u[U_VIEW_PROJECTION], _frame.viewProjection);
  Matrix(u[U_VIEW], _frame.view);
  Matrix(u[U_SHADOW_MATRIX], _frame.shadowMatrix);
  Vec3(u[U_LIGHT_DIRECTION], _frame.lightDirection.Normalized());
  Rgb(u[U_LIGHT_COLOR], _frame.hasLight ? _frame.lightColor : Color::Black());
  Rgb(u[U_AMBIENT_SKY], _frame.ambientSky);
  Rgb(u[U_AMBIENT_GROUND], _frame.ambientGround);
  Vec3(u[U_CAMERA_POSITION], _frame.cameraPosition);
  Rgba(u[U_FOG_COLOR], _frame.fogColor);
  Vec4(u[U_FOG_PARAMS], {static_cast<float>(_frame.fogMode), _frame.fogDensity, _frame.fogStart, _frame.fogEnd});
  Vec4(u[U_SHADOW_PARAMS], {_frame.shadows ? 1.0f : 0.0f, _frame.shadowStrength,
                            1.0f / static_cast<float>(_frame.shadowMapSize > 0 ? _frame.shadowMapSize : 1),
                            _frame.softShadows ? 1.0f : 0.0f});
  Float(u[U_SHADOW_BIAS], _frame.shadowBias);
  Matrix(u[U_INVERSE_VIEW_PROJECTION], _frame.viewProjection.Inverse());
  Rgb(u[U_SKY_COLOR], _frame.skyColor);
  Rgb(u[U_HORIZON_COLOR], _frame.horizonColor);
}

void GlesGraphicsDevice::BindTexture(int unit, unsigned texture) {
  unsigned& bound = unit == 0 ? _state.texture0 : _state.texture1;
  if (bound == texture) return;
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  bound = texture;
}

void GlesGraphicsDevice::ApplyMaterial(Program& p, const MaterialState& m, std::uint32_t texture) {
  auto found = texture ? _textures.find(texture) : _textures.end();
  GLuint tex = found != _textures.end() ? found->second : _white;
  BindTexture(0, tex);
  if (p.material == &m && p.materialVersion == m.version && p.materialTexture == tex) return;
  p.material = &m;
  p.materialVersion = m.version;
  p.materialTexture = tex;
  const GLint* u = p.uniforms;
  Rgba(u[U_COLOR], m.color);
  Vec4(u[U_MAIN_TEX_ST], m.mainTexST);
  Float(u[U_CUTOFF], m.cutoff);
  Float(u[U_GLOSSINESS], m.glossiness);
  Float(u[U_METALLIC], m.metallic);
  Rgb(u[U_SPEC_COLOR], m.specColor);
  Rgb(u[U_EMISSION], m.emission);
}

void GlesGraphicsDevice::ApplyRenderState(const MaterialState& m, bool mirrored, bool depthTest) {
  bool blend = !(m.srcBlend == EBlendFactor::One && m.dstBlend == EBlendFactor::Zero);
  if (blend != _state.blend) {
    if (blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    _state.blend = blend;
  }
  if (blend && (_state.src != static_cast<int>(m.srcBlend) || _state.dst != static_cast<int>(m.dstBlend))) {
    glBlendFunc(Factor(m.srcBlend), Factor(m.dstBlend));
    _state.src = static_cast<int>(m.srcBlend);
    _state.dst = static_cast<int>(m.dstBlend);
  }
  int depthMask = m.zWrite ? 1 : 0;
  if (_state.depthMask != depthMask) {
    glDepthMask(m.zWrite ? GL_TRUE : GL_FALSE);
    _state.depthMask = depthMask;
  }
  int test = depthTest ? 1 : 0;
  if (_state.depthTest != test) {
    if (depthTest)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    _state.depthTest = test;
  }
  int cull = static_cast<int>(m.cull);
  if (_state.cull != cull) {
    if (m.cull == ECullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(m.cull == ECullMode::Front ? GL_FRONT : GL_BACK);
    }
    _state.cull = cull;
  }
  // Front faces wind clockwise in the engine's left-handed axes; a mirroring matrix turns them.
  int front = mirrored ? 1 : 0;
  if (_state.frontFace != front) {
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    _state.frontFace = front;
  }
}

std::uint32_t GlesGraphicsDevice::CreateMesh() {
  MeshObject m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  SetupVertexLayout();
  glBindVertexArray(0);
  _state.vao = 0;
  std::uint32_t id = ++_next;
  _meshes[id] = m;
  return id;
}

void GlesGraphicsDevice::UpdateMesh(std::uint32_t mesh, std::span<const Vertex> vertices,
                                    std::span<const std::uint32_t> indices) {
  auto it = _meshes.find(mesh);
  if (it == _meshes.end()) return;
  glBindVertexArray(it->second.vao);
  _state.vao = it->second.vao;
  glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);
}

void GlesGraphicsDevice::UpdateMeshSkin(std::uint32_t mesh, std::span<const BoneWeight> weights) {
  auto it = _meshes.find(mesh);
  if (it == _meshes.end()) return;
  MeshObject& m = it->second;
  glBindVertexArray(m.vao);
  _state.vao = m.vao;
  if (!m.skin) {
    glGenBuffers(1, &m.skin);
    glBindBuffer(GL_ARRAY_BUFFER, m.skin);
    auto stride = static_cast<GLsizei>(sizeof(BoneWeight));
    glEnableVertexAttribArray(6);
    glVertexAttribIPointer(6, 4, GL_INT, stride, reinterpret_cast<const void*>(offsetof(BoneWeight, bones)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BoneWeight, weights)));
  }
  glBindBuffer(GL_ARRAY_BUFFER, m.skin);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(weights.size_bytes()), weights.data(), GL_STATIC_DRAW);
}

void GlesGraphicsDevice::SetBonePalette(const Program& p, std::span<const Matrix4x4> bones) {
  if (p.uniforms[U_BONES] < 0) return;
  // Three rows a bone: the bottom row of a skin matrix is always (0, 0, 0, 1).
  _palette.resize(bones.size() * 12);
  float* out = _palette.data();
  for (const Matrix4x4& b : bones)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) *out++ = b(r, c);
  glUniform4fv(p.uniforms[U_BONES], static_cast<GLsizei>(bones.size() * 3), _palette.data());
}

void GlesGraphicsDevice::DestroyMesh(std::uint32_t mesh) {
  auto it = _meshes.find(mesh);
  if (it == _meshes.end()) return;
  if (_state.vao == it->second.vao) {
    glBindVertexArray(0);
    _state.vao = 0;
  }
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ibo);
  if (it->second.skin) glDeleteBuffers(1, &it->second.skin);
  _meshes.erase(it);
}

std::uint32_t GlesGraphicsDevice::CreateTexture() {
  GLuint t = 0;
  glGenTextures(1, &t);
  std::uint32_t id = ++_next;
  _textures[id] = t;
  return id;
}

void GlesGraphicsDevice::UpdateTexture(std::uint32_t texture, int width, int height, const Color32* pixels,
                                       const TextureSampling& s) {
  Upload(texture, width, height, false, pixels, s);
}

void GlesGraphicsDevice::UpdateAlphaTexture(std::uint32_t texture, int width, int height, const std::uint8_t* alpha,
                                            const TextureSampling& s) {
  Upload(texture, width, height, true, alpha, s);
}

void GlesGraphicsDevice::Upload(std::uint32_t texture, int width, int height, bool alpha, const void* pixels,
                                const TextureSampling& s) {
  auto it = _textures.find(texture);
  if (it == _textures.end()) return;
  BindTexture(0, it->second);
  if (alpha) {
    // One red channel, read back as (1, 1, 1, r); its rows are packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  GLint mag = s.filter == EFilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (s.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    min = s.filter == EFilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
          : s.filter == EFilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                              : GL_LINEAR_MIPMAP_LINEAR;
  }
  GLint wrap = s.wrap == ETextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void GlesGraphicsDevice::DestroyTexture(std::uint32_t texture) {
  auto it = _textures.find(texture);
  if (it == _textures.end()) return;
  if (_state.texture0 == it->second) _state.texture0 = 0;
  if (_state.texture1 == it->second) _state.texture1 = 0;
  glDeleteTextures(1, &it->second);
  _textures.erase(it);
}

std::uint32_t GlesGraphicsDevice::CreateRenderTarget(int width, int height, int depthBits,
                                                     const TextureSampling& sampling) {
  Target t;
  t.texture = CreateTexture();
  UpdateTexture(t.texture, width, height, nullptr, {sampling.filter, sampling.wrap, false});
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _textures[t.texture], 0);
  if (depthBits > 0) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render target {} x {} is incomplete (status {:#x})", width, height, status);
  glBindFramebuffer(GL_FRAMEBUFFER, _currentFramebuffer);
  std::uint32_t id = ++_next;
  _targets[id] = t;
  return id;
}

std::uint32_t GlesGraphicsDevice::RenderTargetTexture(std::uint32_t target) const {
  auto it = _targets.find(target);
  return it == _targets.end() ? 0 : it->second.texture;
}

void GlesGraphicsDevice::DestroyRenderTarget(std::uint32_t target) {
  auto it = _targets.find(target);
  if (it == _targets.end()) return;
  if (_currentTarget == target) SetRenderTarget(0);
  glDeleteFramebuffers(1, &it->second.framebuffer);
  if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
  DestroyTexture(it->second.texture);
  _targets.erase(it);
}

void GlesGraphicsDevice::BeginFrame() { _stats = {}; }

void GlesGraphicsDevice::SetRenderTarget(std::uint32_t target) {
  auto it = target ? _targets.find(target) : _targets.end();
  GLuint framebuffer = it != _targets.end() ? it->second.framebuffer : 0;
  _currentTarget = it != _targets.end() ? target : 0;
  if (framebuffer != _currentFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    _currentFramebuffer = framebuffer;
  }
}

void GlesGraphicsDevice::SetViewport(int x, int y, int width, int height) {
  _viewport[0] = x;
  _viewport[1] = y;
  _viewport[2] = width;
  _viewport[3] = height;
  glViewport(x, y, width, height);
}

void GlesGraphicsDevice::Clear(bool color, bool depth, Color c) {
  if (!color && !depth) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
  GLbitfield bits = 0;
  if (color) {
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    _state.depthMask = 1;
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

void GlesGraphicsDevice::SetFrameConstants(const FrameConstants& constants) {
  _frame = constants;
  ++_frameVersion;
}

void GlesGraphicsDevice::DrawSky() {
  Use(*_sky);
  MaterialState sky;
  sky.zWrite = false;
  sky.cull = ECullMode::Off;
  ApplyRenderState(sky, false, true);
  if (_state.vao != _emptyVao) {
    glBindVertexArray(_emptyVao);
    _state.vao = _emptyVao;
  }
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
}

void GlesGraphicsDevice::DrawGeometry(const DrawCommand& c) {
  GLenum mode = c.topology == EMeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
  if (c.mesh) {
    auto it = _meshes.find(c.mesh);
    if (it == _meshes.end()) return;
    if (_state.vao != it->second.vao) {
      glBindVertexArray(it->second.vao);
      _state.vao = it->second.vao;
    }
    glDrawElements(mode, c.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.indexStart) * sizeof(std::uint32_t)));
  } else {
    if (c.indices.empty()) return;
    if (_state.vao != _stream.vao) {
      glBindVertexArray(_stream.vao);
      _state.vao = _stream.vao;
    }
    // Runs of one batch share their vertices: upload them once per frame constants.
    if (_streamFrame != _frameVersion || _streamVertices != c.vertices.data() ||
        _streamVertexCount != c.vertices.size() || _streamIndices != c.indices.data() ||
        _streamIndexCount != c.indices.size()) {
      glBindBuffer(GL_ARRAY_BUFFER, _stream.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size_bytes()), c.vertices.data(),
                   GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices.size_bytes()), c.indices.data(),
                   GL_STREAM_DRAW);
      _streamFrame = _frameVersion;
      _streamVertices = c.vertices.data();
      _streamVertexCount = c.vertices.size();
      _streamIndices = c.indices.data();
      _streamIndexCount = c.indices.size();
    }
    glDrawElements(mode, c.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.indexStart) * sizeof(std::uint32_t)));
  }
  ++_stats.drawCalls;
  if (c.topology == EMeshTopology::Triangles) _stats.triangles += c.indexCount / 3;
}

void GlesGraphicsDevice::Draw(const DrawCommand& c) {
  if (!c.material || c.indexCount <= 0) return;
  const MaterialState& m = *c.material;
  if (c.bones.size() > static_cast<std::size_t>(MAX_SKIN_BONES)) return;
  Program& p = ProgramFor(m.kind, m.keywords, !c.bones.empty());
  Use(p);
  if (!c.bones.empty()) SetBonePalette(p, c.bones);
  ApplyMaterial(p, m, c.mainTexture);
  if (_frame.shadows && p.uniforms[U_SHADOW_MAP] >= 0) BindTexture(1, _shadowTexture);
  ApplyRenderState(m, c.mirrored, c.depthTest);
  Matrix(p.uniforms[U_MODEL], c.model);
  if (p.uniforms[U_NORMAL_MATRIX] >= 0) {
    float normal[9];
    NormalMatrix(c.model, normal);
    glUniformMatrix3fv(p.uniforms[U_NORMAL_MATRIX], 1, GL_FALSE, normal);
  }
  Float(p.uniforms[U_RECEIVE_SHADOWS], c.receiveShadows ? 1.0f : 0.0f);
  DrawGeometry(c);
}

void GlesGraphicsDevice::BeginShadowMap(int size, const Matrix4x4& lightViewProjection) {
  if (size != _shadowSize) {
    if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    glGenTextures(1, &_shadowTexture);
    BindTexture(1, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("the shadow map of {} x {} is incomplete", size, size);
    _shadowSize = size;
    _currentFramebuffer = _shadowFramebuffer;
  }
  // The shadow map must not be bound for sampling while it is drawn into.
  BindTexture(1, 0);
  if (_currentFramebuffer != _shadowFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    _currentFramebuffer = _shadowFramebuffer;
  }
  _lightViewProjection = lightViewProjection;
  ++_lightVersion;
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  _state.depthMask = 1;
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  Use(*_shadowCaster);
  Matrix(_shadowCaster->uniforms[U_LIGHT_VIEW_PROJECTION], lightViewProjection);
}

void GlesGraphicsDevice::DrawShadowCaster(const DrawCommand& c) {
  if (c.indexCount <= 0 || c.bones.size() > static_cast<std::size_t>(MAX_SKIN_BONES)) return;
  Program* caster = _shadowCaster.get();
  if (!c.bones.empty()) {
    if (!_skinnedShadowCaster)
      _skinnedShadowCaster.reset(Compile(GlesShaderSources::SHADOW_VERTEX, GlesShaderSources::SHADOW_FRAGMENT,
                                         SkinnedDefines(), "skinned shadow caster"));
    if (!_skinnedShadowCaster) return;
    caster = _skinnedShadowCaster.get();
  }
  Use(*caster);
  if (caster->lightVersion != _lightVersion) {
    // The light's matrix, once per shadow map.
    caster->lightVersion = _lightVersion;
    Matrix(caster->uniforms[U_LIGHT_VIEW_PROJECTION], _lightViewProjection);
  }
  if (!c.bones.empty()) SetBonePalette(*caster, c.bones);
  // Only the faces turned away from the light go into the map: lit surfaces never shadow
  // themselves, and an open ground plane casts nothing.
  MaterialState opaque;
  opaque.cull = ECullMode::Front;
  ApplyRenderState(opaque, c.mirrored, true);
  Matrix(caster->uniforms[U_MODEL], c.model);
  DrawGeometry(c);
  ++_stats.shadowCasterDraws;
}

void GlesGraphicsDevice::EndShadowMap() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  GLuint framebuffer = 0;
  if (auto it = _targets.find(_currentTarget); it != _targets.end()) framebuffer = it->second.framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  _currentFramebuffer = framebuffer;
  glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
}

void GlesGraphicsDevice::ReadPixels(int x, int y, int width, int height, Color32* out) {
  if (width <= 0 || height <= 0) return;
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void GlesGraphicsDevice::Finish() { glFinish(); }

void GlesGraphicsDevice::EndFrame() {
  // The slot holds the fence of the frame FRAMES_IN_FLIGHT back: wait for it, then reuse the slot.
  // With one frame in flight the CPU builds a frame while the device still draws the one before.
  // A device that never signals (lost, hung) costs a second here, not the game.
  constexpr GLuint64 TIMEOUT_NS = 1'000'000'000;
  void*& slot = _frameFences[static_cast<std::size_t>(_nextFence)];
  if (slot) {
    glClientWaitSync(static_cast<GLsync>(slot), GL_SYNC_FLUSH_COMMANDS_BIT, TIMEOUT_NS);
    glDeleteSync(static_cast<GLsync>(slot));
  }
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  _nextFence = (_nextFence + 1) % FRAMES_IN_FLIGHT;
}

}  // namespace engine
