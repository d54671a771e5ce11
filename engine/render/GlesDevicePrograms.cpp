// The OpenGL ES device's programs: shader passes compiled per keyword set, the uniforms the engine
// supplies and the material values set by name.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlesDeviceProgram.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The helpers here write to the program in use, so Use must have run first. GL_FALSE means the
// sixteen floats are passed in column-major order.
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

// Returns a shader object that the caller must delete, or 0 after logging the compiler's message,
// which is cut to fit the 2048-byte buffer.
GLuint CompileStage(GLenum type, const std::string& source, const std::string& name) {
  const char* text = source.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[2048] = {};
  glGetShaderInfoLog(s, sizeof(log), nullptr, log);
  Log::Error("shader \"{}\" ({}) does not compile; it draws with the error shader: {}", name,
             type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
  glDeleteShader(s);
  return 0;
}

// Whether the program's uniform of that name has the GLSL type a property of this kind is set as.
bool Fits(GLuint program, const std::string& name, EMaterialPropertyType type) {
  // Walks the program's active uniforms until the name matches. The scan is linear, but Compile
  // runs it only once per property found in a new program.
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char uniform[256] = {};
    GLint size = 0;
    GLenum kind = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(uniform), nullptr, &size, &kind, uniform);
    // GL reports an array uniform with "[0]" after its name, so an array does not match its plain
    // name and falls through to the final return.
    if (name != uniform) continue;
    switch (type) {
      case EMaterialPropertyType::Float:
        return kind == GL_FLOAT;
      case EMaterialPropertyType::Color:
      case EMaterialPropertyType::Vector:
        return kind == GL_FLOAT_VEC4;
      case EMaterialPropertyType::Texture:
        return kind == GL_SAMPLER_2D;
    }
  }
  // A uniform that was not matched counts as fitting, so only a proven mismatch of types is
  // rejected.
  return true;
}

// What the engine gives the vertex stage of a skinned variant: the bone attributes (6 indices, 7
// weights), the palette hn_Bones (three rows a bone: a skin matrix's bottom row is always
// (0, 0, 0, 1)) and hn_SkinMatrix(), the vertex's bones blended by weight (bind space to world).
constexpr const char* SKINNING = R"(
layout(location = 6) in ivec4 aBoneIndices;
layout(location = 7) in vec4 aBoneWeights;
uniform vec4 hn_Bones[HN_MAX_BONES * 3];
mat4 hn_SkinMatrix() {
  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
  for (int k = 0; k < 4; ++k) {
    int b = clamp(aBoneIndices[k], 0, HN_MAX_BONES - 1) * 3;
    float w = aBoneWeights[k];
    r0 += hn_Bones[b] * w;
    r1 += hn_Bones[b + 1] * w;
    r2 += hn_Bones[b + 2] * w;
  }
  return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
)";

}  // namespace

// Builds one variant of a pass and prepares what stays fixed for its lifetime: the uniform
// locations and the texture unit of each sampler. Returns null, with the reason logged, when a
// stage does not compile or the program does not link; ProgramFor then picks an error program.
std::unique_ptr<GlesGraphicsDevice::Program> GlesGraphicsDevice::Compile(const ShaderPass& pass,
                                                                         const std::string& defines, bool skinned) {
  const ShaderProgramSource& source = *pass.program;
  // GLSL wants the #version directive before anything else, so the defines are appended after it.
  std::string head = "#version 300 es\n" + source.defines + defines;
  // These defines have to come before the SKINNING text, which sizes its palette with
  // HN_MAX_BONES.
  if (skinned) head += "#define HN_SKINNED\n#define HN_MAX_BONES " + std::to_string(MAX_SKIN_BONES) + "\n";
  GLuint vs = CompileStage(GL_VERTEX_SHADER, head + (skinned ? SKINNING : "") + source.vertex, source.name);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, head + source.fragment, source.name);
  // Both stages are compiled before this check, so errors in either are logged in one go. The one
  // that succeeded still has to be deleted.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return nullptr;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // GL only marks an attached shader for deletion; it goes away together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof(log), nullptr, log);
    Log::Error("shader \"{}\" does not link; it draws with the error shader: {}", source.name, log);
    glDeleteProgram(id);
    return nullptr;
  }
  auto p = std::make_unique<Program>();
  p->id = id;
  p->owner = pass.owner;
  for (int u = 0; u < U_COUNT; ++u) p->uniforms[u] = glGetUniformLocation(id, ENGINE_UNIFORM_NAMES[u]);
  // glUniform1i writes to the program in use, so the new one is made current for the sampler
  // set-up without touching the cache.
  glUseProgram(id);
  // The shadow map has a unit of its own above the material textures. Left at GL's default of 0,
  // this sampler would share a unit with the first of them.
  if (p->uniforms[U_SHADOW_MAP] >= 0) glUniform1i(p->uniforms[U_SHADOW_MAP], SHADOW_UNIT);
  // Units go only to textures the program really has. With three texture properties of which the
  // second is absent from the program, the first gets unit 0, the second none and the third unit
  // 1.
  int unit = 0;
  for (const Shader::Property& property : pass.owner->Properties()) {
    Program::Slot slot;
    const std::string& name = Shader::PropertyName(property.id);
    slot.location = glGetUniformLocation(id, name.c_str());
    if (slot.location >= 0 && !Fits(id, name, property.type)) {
      Log::Error("shader \"{}\" declares \"{}\" as another type than its property's ({}); it is not set", source.name,
                 name,
                 property.type == EMaterialPropertyType::Float     ? "float"
                 : property.type == EMaterialPropertyType::Texture ? "sampler2D"
                                                                   : "vec4");
      // A location of -1 makes ApplyMaterial pass over the property, and the check below gives it
      // no texture unit.
      slot.location = -1;
    }
    if (property.type == EMaterialPropertyType::Texture && slot.location >= 0) {
      if (unit < SHADOW_UNIT) {
        slot.unit = unit++;
        glUniform1i(slot.location, slot.unit);
      } else {
        Log::Error("shader \"{}\" samples more than {} textures; \"{}\" is left white", source.name, SHADOW_UNIT,
                   Shader::PropertyName(property.id));
        slot.location = -1;
      }
    }
    // A slot is added even for a property the program lacks, because ApplyMaterial pairs slots and
    // material values by index.
    p->properties.push_back(slot);
  }
  // Puts back the program the cache still names; otherwise the next Use of that program would skip
  // its bind and the uniforms would go to the wrong one.
  glUseProgram(_state.program);
  return p;
}

// Finds or compiles the program for a pass, its keyword bits, skinning and the frame's set-up. A
// failed compile is stored under its key as an error program, so it is neither retried nor logged
// again at each draw.
GlesGraphicsDevice::Program& GlesGraphicsDevice::ProgramFor(const ShaderPass& pass, std::uint32_t keywords,
                                                            bool skinned) {
  // A source that does not ask for frame variants uses variant 0, so one program serves it under
  // every shadow and fog setting.
  const std::uint32_t variant = pass.program->frameVariants ? FrameVariant() : 0;
  ProgramKey key{pass.program.get(), keywords, skinned, variant};
  auto it = _programs.find(key);
  if (it != _programs.end()) return *it->second;
  std::string defines;
  const auto& names = pass.owner->Keywords();
  // Bit n stands for the n-th keyword of the pass's owner: a mask of 5 defines the first and the
  // third.
  for (std::size_t bit = 0; bit < names.size(); ++bit)
    if (keywords & (1u << bit)) defines += "#define " + names[bit] + "\n";
  // Unpacks what FrameVariant packed: bit 0 for shadows, bit 1 for soft shadows, the fog mode from
  // bit 2 up. The two places must change together.
  if (variant & 1u) defines += "#define HN_SHADOWS\n";
  if (variant & 2u) defines += "#define HN_SOFT_SHADOWS\n";
  static constexpr const char* FOG[] = {"", "#define HN_FOG_LINEAR\n", "#define HN_FOG_EXP\n", "#define HN_FOG_EXP2\n"};
  defines += FOG[std::min(variant >> 2, 3u)];
  Program* p = nullptr;
  if (std::unique_ptr<Program> compiled = Compile(pass, defines, skinned)) {
    p = compiled.get();
    // _ownedPrograms does the owning, while _programs holds plain pointers, of which several may
    // lead to the same error program. Moving the unique_ptr leaves the program's address
    // unchanged.
    _ownedPrograms.push_back(std::move(compiled));
  } else {
    p = skinned ? &SkinnedErrorProgram() : _error;
  }
  _programs[key] = p;
  return *p;
}

// The software rasteriser runs both sides of every branch for every pixel, so a branch on the
// frame's uniforms costs the taps and the fog of every mode at once; a program per set-up costs
// only its own. The set-up is the same for every draw of a camera, so no program changes are added.
std::uint32_t GlesGraphicsDevice::FrameVariant() const {
  // Soft shadows with Exponential fog give 3 | (2 << 2) = 11. The soft flag is left out when
  // shadows are off, so it does not split otherwise equal programs.
  std::uint32_t variant = 0;
  if (_frame.shadows) variant |= _frame.softShadows ? 3u : 1u;
  variant |= static_cast<std::uint32_t>(_frame.fogMode) << 2;
  return variant;
}

// Compiles the skinned error program on first need. If that fails, the plain error program is kept
// in its place, so the pointer is set either way and the compile is not repeated.
GlesGraphicsDevice::Program& GlesGraphicsDevice::SkinnedErrorProgram() {
  if (!_skinnedError) {
    std::unique_ptr<Program> compiled = Compile(*Shader::Error()->FindPass(EShaderPass::Forward), "", true);
    _skinnedError = compiled ? compiled.get() : _error;
    if (compiled) _ownedPrograms.push_back(std::move(compiled));
  }
  return *_skinnedError;
}

// Sends the top three rows of each bone matrix as three vec4s, the order hn_SkinMatrix() reads
// them in. Two bones make 24 floats, or 6 vec4s. The program must be in use, and the draw methods
// have already refused more than MAX_SKIN_BONES bones.
void GlesGraphicsDevice::SetBonePalette(const Program& p, std::span<const Matrix4x4> bones) {
  if (p.uniforms[U_BONES] < 0) return;
  _palette.resize(bones.size() * 12);
  float* out = _palette.data();
  for (const Matrix4x4& b : bones)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) *out++ = b(r, c);
  glUniform4fv(p.uniforms[U_BONES], static_cast<GLsizei>(bones.size() * 3), _palette.data());
}

// Makes the program current and brings its frame uniforms up to date. Draws call it before setting
// any uniform, since glUniform calls act on the current program.
void GlesGraphicsDevice::Use(Program& p) {
  if (_state.program != p.id) {
    glUseProgram(p.id);
    _state.program = p.id;
    ++_stats.programChanges;
  }
  // GL keeps uniform values per program, so each program needs the frame's values once per
  // SetFrameConstants, however often draws switch between programs.
  if (p.frameVersion == _frameVersion) return;
  p.frameVersion = _frameVersion;
  const GLint* u = p.uniforms;
  Matrix(u[U_VIEW_PROJECTION], _frame.viewProjection);
  Matrix(u[U_VIEW], _frame.view);
  Matrix(u[U_SHADOW_MATRIX], _frame.shadowMatrix);
  Vec3(u[U_LIGHT_DIRECTION], _frame.lightDirection.Normalized());
  // Without a light the colour is sent as black, so a lightColor still held in the constants adds
  // nothing.
  Rgb(u[U_LIGHT_COLOR], _frame.hasLight ? _frame.lightColor : Color::Black());
  Rgb(u[U_AMBIENT_SKY], _frame.ambientSky);
  Rgb(u[U_AMBIENT_GROUND], _frame.ambientGround);
  Vec3(u[U_CAMERA_POSITION], _frame.cameraPosition);
  Rgba(u[U_FOG_COLOR], _frame.fogColor);
  Vec4(u[U_FOG_PARAMS], {static_cast<float>(_frame.fogMode), _frame.fogDensity, _frame.fogStart, _frame.fogEnd});
  // Packs on/off, strength, the size of one texel and the soft flag. A map of 1024 gives a texel
  // of 1/1024; a size of zero or less counts as 1 to avoid dividing by zero.
  Vec4(u[U_SHADOW_PARAMS], {_frame.shadows ? 1.0f : 0.0f, _frame.shadowStrength,
                            1.0f / static_cast<float>(_frame.shadowMapSize > 0 ? _frame.shadowMapSize : 1),
                            _frame.softShadows ? 1.0f : 0.0f});
  Float(u[U_SHADOW_BIAS], _frame.shadowBias);
  Matrix(u[U_INVERSE_VIEW_PROJECTION], _frame.viewProjection.Inverse());
  Rgb(u[U_SKY_COLOR], _frame.skyColor);
  Rgb(u[U_HORIZON_COLOR], _frame.horizonColor);
}

// Textures are bound every draw (the binds are cached); the other values are sent when the material
// or its version changed since the program last drew with it. A program of another shader (a
// borrowed pass, the error program) reads none of the material's values.
void GlesGraphicsDevice::ApplyMaterial(Program& p, const MaterialState& m, std::uint32_t mainTexture) {
  // The loops below pair values and slots by index, which is only meaningful for the same shader
  // and equal counts.
  if (p.owner != m.shader || p.properties.size() != m.values.size()) return;
  static const int MAIN_TEX = Shader::PropertyToID("_MainTex");
  for (std::size_t i = 0; i < m.values.size(); ++i) {
    const Program::Slot& slot = p.properties[i];
    const MaterialValue& v = m.values[i];
    if (slot.unit < 0) continue;
    // The draw's own texture replaces only "_MainTex"; other properties use the material's
    // texture, and one without a texture gives 0.
    std::uint32_t id = v.id == MAIN_TEX && mainTexture ? mainTexture : v.texture ? v.texture->Prepare(*this) : 0;
    // An id of 0 or one that is not known binds the white texture, which leaves a colour
    // multiplied by it unchanged.
    auto found = id ? _textures.find(id) : _textures.end();
    BindTexture(slot.unit, found != _textures.end() ? found->second : _white);
  }
  // The texture binds above come before this return because units are shared between programs and
  // mainTexture can differ from draw to draw with the material unchanged.
  if (p.material == &m && p.materialVersion == m.version) return;
  p.material = &m;
  p.materialVersion = m.version;
  for (std::size_t i = 0; i < m.values.size(); ++i) {
    GLint location = p.properties[i].location;
    const MaterialValue& v = m.values[i];
    if (location < 0) continue;
    switch (v.type) {
      case EMaterialPropertyType::Float:
        glUniform1f(location, v.value.x);
        break;
      case EMaterialPropertyType::Color:
      case EMaterialPropertyType::Vector:
        glUniform4f(location, v.value.x, v.value.y, v.value.z, v.value.w);
        break;
      // Nothing to send: Compile fixed the sampler's unit and the first loop bound the texture to
      // it.
      case EMaterialPropertyType::Texture:
        break;
    }
  }
}

}  // namespace engine
