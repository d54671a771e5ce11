/*
 * Sets up an OpenGL ES 3 context and draws frames through it: targets, clears, sky, shadow map and
 * material draws. A draw gets its program from ProgramFor, makes it current with Use, sends
 * material and render state, then calls DrawGeometry. _state mirrors GL's bindings so that
 * repeated changes are skipped, so a direct GL call must keep it in step. SetFrameConstants comes
 * before the draws that read the constants; shadow casters go between BeginShadowMap and
 * EndShadowMap, ahead of the draws that sample the map. EndFrame limits how far the CPU runs
 * ahead.
 */
#include "engine/render/GlesGraphicsDevice.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlesDeviceProgram.h"

namespace engine {

namespace {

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
  // A value that matches no case blends as One.
  return GL_ONE;
}

void Matrix(GLint location, const Matrix4x4& m) {
  if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}
void Float(GLint location, float v) {
  if (location >= 0) glUniform1f(location, v);
}

// The inverse transpose of the upper 3 x 3 of the model matrix, column-major.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  // Reading the inverse with row and column swapped gives its transpose without a further step. A
  // scale of (2, 1, 1) yields the diagonal (0.5, 1, 1), which keeps normals perpendicular to
  // surfaces stretched along x.
  Matrix4x4 inverse = model.Inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inverse(c, r);
}

}  // namespace

// Needs a current context on the calling thread. On failure it returns null and puts the reason in
// `error`.
std::unique_ptr<GlesGraphicsDevice> GlesGraphicsDevice::Create(std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString gives null when no context is current. Only the first 11 characters are compared,
  // so any 3.x version passes.
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "no context") + ")";
    return nullptr;
  }
  std::unique_ptr<GlesGraphicsDevice> d(new GlesGraphicsDevice());
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  d->_description = std::string(version) + " on " + (renderer ? renderer : "an unknown renderer");

  // What stands in for a program that does not compile must itself compile.
  std::unique_ptr<Program> errorProgram = d->Compile(*Shader::Error()->FindPass(EShaderPass::Forward), "", false);
  if (!errorProgram) {
    error = "the error shader does not compile on this context";
    return nullptr;
  }
  // A plain pointer to a program that _ownedPrograms owns; ProgramFor falls back on it when a
  // compile fails.
  d->_error = errorProgram.get();
  d->_ownedPrograms.push_back(std::move(errorProgram));
  // What a shader reads that a mesh lacks: normal zero, colour white, texture coordinates zero. The
  // front end gives a mesh without the tangents or bones its shader reads the error shader; these
  // are only what an attribute nothing declares reads.
  glVertexAttrib4f(static_cast<GLuint>(EVertexAttribute::Normal), 0, 0, 0, 1);
  glVertexAttrib4f(static_cast<GLuint>(EVertexAttribute::Color), 1, 1, 1, 1);
  glVertexAttrib4f(static_cast<GLuint>(EVertexAttribute::UV0), 0, 0, 0, 1);
  glVertexAttrib4f(static_cast<GLuint>(EVertexAttribute::Tangent), 1, 0, 0, 1);
  glVertexAttrib4f(static_cast<GLuint>(EVertexAttribute::UV1), 0, 0, 0, 1);
  glVertexAttribI4i(static_cast<GLuint>(EVertexAttribute::BoneIndices), 0, 0, 0, 0);
  glVertexAttrib4f(static_cast<GLuint>(EVertexAttribute::BoneWeights), 0, 0, 0, 0);
  // One white pixel, bound by ApplyMaterial wherever a texture is missing. It is bound here
  // without going through the cache, so unit 0 is set back to 0 afterwards.
  glGenTextures(1, &d->_white);
  glBindTexture(GL_TEXTURE_2D, d->_white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  // An array object with no attributes enabled, for the sky, which has no vertex buffer.
  glGenVertexArrays(1, &d->_emptyVao);
  glGenVertexArrays(1, &d->_stream.vao);
  glGenBuffers(1, &d->_stream.vbo);
  glGenBuffers(1, &d->_stream.ibo);
  // The array object comes first so that it records the index buffer, and both buffers come before
  // SetupStreamLayout, whose pointers capture the vertex buffer.
  glBindVertexArray(d->_stream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d->_stream.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->_stream.ibo);
  SetupStreamLayout();
  glBindVertexArray(0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Equal depth passes, so a surface drawn again at the same depth is not rejected.
  glDepthFunc(GL_LEQUAL);
  return d;
}

// The context must still be current, since these are all GL calls.
GlesGraphicsDevice::~GlesGraphicsDevice() {
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  // The targets' colour textures are not deleted here: CreateRenderTarget made them through
  // CreateTexture, so the loop over _textures takes them.
  for (auto& [id, t] : _targets) {
    glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  }
  for (auto& [id, t] : _textures) glDeleteTextures(1, &t);
  // The error programs are in this list too, so _error and _skinnedError need no deletion of their
  // own.
  for (auto& p : _ownedPrograms) glDeleteProgram(p->id);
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

void GlesGraphicsDevice::ActiveUnit(int unit) {
  if (_state.activeUnit == unit) return;
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  _state.activeUnit = unit;
}

// Binds through the cache. The active unit changes only when a bind is really made, so code that
// goes on to edit the texture must call ActiveUnit itself.
void GlesGraphicsDevice::BindTexture(int unit, unsigned texture) {
  unsigned& bound = _state.textures[static_cast<std::size_t>(unit)];
  if (bound == texture) return;
  ActiveUnit(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  bound = texture;
}

// Sends only what differs from the cached state. The depth test comes from the `depthTest`
// argument, not from the pass state's zTest, so callers combine the two beforehand.
void GlesGraphicsDevice::ApplyRenderState(const PassState& m, bool mirrored, bool depthTest) {
  // One and Zero mean that the source simply replaces the destination, so blending can be switched
  // off.
  bool blend = !(m.srcBlend == EBlendFactor::One && m.dstBlend == EBlendFactor::Zero);
  if (blend != _state.blend) {
    if (blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    _state.blend = blend;
  }
  // With blending off the factors are left alone; the cache still holds what GL last received, so
  // the comparison stays right when blending returns.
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

// Resets the counters only, so the last frame's statistics can be read until the next frame
// begins.
void GlesGraphicsDevice::BeginFrame() { _stats = {}; }

// 0 or an unknown id selects the default framebuffer. The viewport is not changed, so a target of
// another size needs its own SetViewport. _currentTarget is kept for EndShadowMap.
void GlesGraphicsDevice::SetRenderTarget(std::uint32_t target) {
  auto it = target ? _targets.find(target) : _targets.end();
  GLuint framebuffer = it != _targets.end() ? it->second.framebuffer : 0;
  _currentTarget = it != _targets.end() ? target : 0;
  if (framebuffer != _currentFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    _currentFramebuffer = framebuffer;
  }
}

// The rectangle is stored because Clear confines itself to it and EndShadowMap restores it.
void GlesGraphicsDevice::SetViewport(int x, int y, int width, int height) {
  _viewport[0] = x;
  _viewport[1] = y;
  _viewport[2] = width;
  _viewport[3] = height;
  glViewport(x, y, width, height);
}

void GlesGraphicsDevice::Clear(bool color, bool depth, Color c) {
  if (!color && !depth) return;
  // glClear ignores the viewport. The scissor keeps it inside the camera's rectangle, so other
  // views in the same framebuffer survive.
  glEnable(GL_SCISSOR_TEST);
  glScissor(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
  GLbitfield bits = 0;
  if (color) {
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    // A depth clear obeys the depth mask: after a draw with depth writes off it would do nothing.
    glDepthMask(GL_TRUE);
    _state.depthMask = 1;
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

// The new version makes Use resend the frame uniforms to each program and makes DrawGeometry
// upload inline vertices again. Changing _frame without raising it would leave programs with old
// values.
void GlesGraphicsDevice::SetFrameConstants(const FrameConstants& constants) {
  _frame = constants;
  ++_frameVersion;
}

void GlesGraphicsDevice::DrawSky() {
  // Looked up once, at the first call; a null result is kept as well.
  static const Shader* sky = Shader::Find("Hidden/Sky");
  const ShaderPass* pass = sky ? sky->FindPass(EShaderPass::Forward) : nullptr;
  if (!pass) {
    if (!_skyMissingReported) Log::Error("there is no shader \"Hidden/Sky\"; the sky is left as cleared");
    _skyMissingReported = true;
    return;
  }
  Program& p = ProgramFor(*pass, 0, false);
  Use(p);
  PassState state;
  // The sky writes no depth, so geometry drawn after it is not hidden by it, while the depth test
  // stays on for what was drawn before.
  state.zWrite = false;
  state.cull = ECullMode::Off;
  ApplyRenderState(state, false, true);
  if (_state.vao != _emptyVao) {
    glBindVertexArray(_emptyVao);
    _state.vao = _emptyVao;
  }
  // The array object supplies no attributes, so the vertex stage has to place the three vertices
  // of this one triangle itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
}

// Draws with the forward pass. A command without a material, indices or a usable pass, or with
// more bones than MAX_SKIN_BONES, is dropped silently. Use has to precede the uniform calls, which
// write to the current program.
void GlesGraphicsDevice::Draw(const DrawCommand& c) {
  if (!c.material || c.indexCount <= 0) return;
  const MaterialState& m = *c.material;
  const ShaderPass* pass = m.shader ? m.shader->FindPass(EShaderPass::Forward) : nullptr;
  if (!pass || c.bones.size() > static_cast<std::size_t>(MAX_SKIN_BONES)) return;
  // Keyword bits are positions in the owner's keyword list. For a pass borrowed from another
  // shader the material's bits would select unrelated names, so none are passed.
  Program& p = ProgramFor(*pass, pass->owner == m.shader ? m.keywords : 0, !c.bones.empty());
  Use(p);
  if (!c.bones.empty()) SetBonePalette(p, c.bones);
  ApplyMaterial(p, m, c.mainTexture);
  // BeginShadowMap took the map off this unit, so it is bound again for programs that sample it.
  if (_frame.shadows && p.uniforms[U_SHADOW_MAP] >= 0) BindTexture(SHADOW_UNIT, _shadowTexture);
  // Works on a copy, so the command's depthTest does not alter the material. The test runs only
  // when both the material and the command want it.
  PassState state = m.forward;
  state.zTest = state.zTest && c.depthTest;
  ApplyRenderState(state, c.mirrored, state.zTest);
  Matrix(p.uniforms[U_MODEL], c.model);
  // The matrix inverse is worked out only for programs that read it.
  if (p.uniforms[U_NORMAL_MATRIX] >= 0) {
    float normal[9];
    NormalMatrix(c.model, normal);
    glUniformMatrix3fv(p.uniforms[U_NORMAL_MATRIX], 1, GL_FALSE, normal);
  }
  Float(p.uniforms[U_RECEIVE_SHADOWS], c.receiveShadows ? 1.0f : 0.0f);
  DrawGeometry(c);
}

// Gets the map ready for casters: creates it again when the size changes, binds and clears it and
// turns on the depth offset. EndShadowMap must follow to undo the framebuffer, viewport and
// offset.
void GlesGraphicsDevice::BeginShadowMap(int size, const Matrix4x4& lightViewProjection) {
  if (size != _shadowSize) {
    if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    glGenTextures(1, &_shadowTexture);
    BindTexture(SHADOW_UNIT, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a comparison instead of the stored depth: 1 where the
    // reference depth is less than or equal to it. Together with the linear filter, neighbouring
    // results are blended, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // The framebuffer has depth only, so drawing to and reading from colour buffers are both
    // turned off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("the shadow map of {} x {} is incomplete", size, size);
    _shadowSize = size;
    _currentFramebuffer = _shadowFramebuffer;
  }
  // The shadow map must not be bound for sampling while it is drawn into.
  BindTexture(SHADOW_UNIT, 0);
  if (_currentFramebuffer != _shadowFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    _currentFramebuffer = _shadowFramebuffer;
  }
  // Kept for DrawShadowCaster, which sends it to each caster program once per value of
  // _shadowVersion.
  _lightViewProjection = lightViewProjection;
  // Calls GL directly instead of SetViewport, so _viewport keeps the camera's rectangle for
  // EndShadowMap.
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  _state.depthMask = 1;
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, by more on surfaces steep to it, which reduces
  // false self-shadowing.
  glPolygonOffset(1.0f, 1.0f);
  ++_shadowVersion;
}

// Only the faces turned away from the light go into the map (the caster pass culls front faces):
// lit surfaces never shadow themselves, and an open ground plane casts nothing.
void GlesGraphicsDevice::DrawShadowCaster(const DrawCommand& c) {
  if (c.indexCount <= 0 || !c.material || !c.material->castsShadows ||
      c.bones.size() > static_cast<std::size_t>(MAX_SKIN_BONES))
    return;
  const MaterialState& m = *c.material;
  const ShaderPass* pass = m.shader->FindPass(EShaderPass::ShadowCaster);
  if (!pass) return;
  Program& p = ProgramFor(*pass, pass->owner == m.shader ? m.keywords : 0, !c.bones.empty());
  Use(p);
  if (p.shadowVersion != _shadowVersion) {
    // The light's matrix, once per shadow map.
    p.shadowVersion = _shadowVersion;
    Matrix(p.uniforms[U_LIGHT_VIEW_PROJECTION], _lightViewProjection);
  }
  if (!c.bones.empty()) SetBonePalette(p, c.bones);
  ApplyMaterial(p, m, c.mainTexture);
  // Uses the material's shadow caster state; the command's own depthTest plays no part here.
  ApplyRenderState(m.shadowCaster, c.mirrored, m.shadowCaster.zTest);
  Matrix(p.uniforms[U_MODEL], c.model);
  DrawGeometry(c);
  // DrawGeometry counts these draws in drawCalls too, so this is a share of that total.
  ++_stats.shadowCasterDraws;
}

// Ends what BeginShadowMap set up and returns to the camera's target and viewport.
void GlesGraphicsDevice::EndShadowMap() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  GLuint framebuffer = 0;
  // The shadow pass overwrote _currentFramebuffer, so the framebuffer is found again from
  // _currentTarget; with no target it is the default one.
  if (auto it = _targets.find(_currentTarget); it != _targets.end()) framebuffer = it->second.framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  _currentFramebuffer = framebuffer;
  glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
}

// Reads from the framebuffer bound now, with rows from the bottom up as GL orders them. `out` must
// have room for width * height pixels. The call waits for the drawing it depends on.
void GlesGraphicsDevice::ReadPixels(int x, int y, int width, int height, Color32* out) {
  if (width <= 0 || height <= 0) return;
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

// Blocks until the device has carried out everything issued so far.
void GlesGraphicsDevice::Finish() { glFinish(); }

void GlesGraphicsDevice::EndFrame() {
  // The slot holds the fence of the frame FRAMES_IN_FLIGHT back: wait for it, then reuse the slot.
  // With one frame in flight the CPU builds a frame while the device still draws the one before.
  // A device that never signals (lost, hung) costs a second here, not the game.
  constexpr GLuint64 TIMEOUT_NS = 1'000'000'000;
  void*& slot = _frameFences[static_cast<std::size_t>(_nextFence)];
  if (slot) {
    // The flush bit sends pending commands on first; otherwise the fence itself might not have
    // reached the device. The result is not looked at, so after a timeout the frame simply goes
    // on.
    glClientWaitSync(static_cast<GLsync>(slot), GL_SYNC_FLUSH_COMMANDS_BIT, TIMEOUT_NS);
    glDeleteSync(static_cast<GLsync>(slot));
  }
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Steps round the ring of fences: with one frame in flight (0 + 1) % 1 stays 0, and each frame
  // waits for the one before.
  _nextFence = (_nextFence + 1) % FRAMES_IN_FLIGHT;
}

}  // namespace engine
