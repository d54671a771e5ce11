// The OpenGL ES device's textures and render targets.
#include "engine/core/Log.h"
#include "engine/render/GlesDeviceProgram.h"

namespace engine {

// Only reserves a GL name; the texture has no storage until an update gives it a size. Callers
// hold the device's id, not the GL name.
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

// Shared by both update methods: reallocates the image at the given size and sets its sampling
// anew. Null pixels allocate storage without filling it, which CreateRenderTarget relies on. An
// unknown id is ignored.
void GlesGraphicsDevice::Upload(std::uint32_t texture, int width, int height, bool alpha, const void* pixels,
                                const TextureSampling& s) {
  auto it = _textures.find(texture);
  if (it == _textures.end()) return;
  BindTexture(0, it->second);
  // BindTexture returns early when unit 0 already holds this texture and may leave another unit
  // active. The calls below act on the active unit, so it has to be selected explicitly.
  ActiveUnit(0);
  if (alpha) {
    // One red channel, read back as (1, 1, 1, r); its rows are packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With an alignment of 4, a row of 5 one-byte pixels would be read as 8 bytes and the image
    // would skew.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // RGBA rows are a multiple of 4 bytes whatever the width, so this value suits the other
    // branch.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  GLint mag = s.filter == EFilterMode::Point ? GL_NEAREST : GL_LINEAR;
  // Without mipmaps the filter must not be a mipmap one. GL's default is, and a texture with only
  // level 0 would then be incomplete and sample as black.
  GLint min = mag;
  if (s.mipmaps) {
    // Builds the smaller levels from level 0, so it has to follow the upload.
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
  // GL may hand out the deleted name again. A unit still recorded as holding it would make
  // BindTexture skip the bind of the new texture.
  for (unsigned& bound : _state.textures)
    if (bound == it->second) bound = 0;
  glDeleteTextures(1, &it->second);
  _textures.erase(it);
}

// Makes a framebuffer around an ordinary texture, which has an id of its own and can be sampled
// like others. The id returned is the target's; RenderTargetTexture gives the texture's.
std::uint32_t GlesGraphicsDevice::CreateRenderTarget(int width, int height, int depthBits,
                                                     const TextureSampling& sampling) {
  Target t;
  t.texture = CreateTexture();
  UpdateTexture(t.texture, width, height, nullptr, {sampling.filter, sampling.wrap, false});
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _textures[t.texture], 0);
  // Any positive depthBits gets a 24-bit depth buffer; zero gets none.
  if (depthBits > 0) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render target {} x {} is incomplete (status {:#x})", width, height, status);
  // Creation can happen in the middle of a frame, so the framebuffer the cache names is bound
  // again.
  glBindFramebuffer(GL_FRAMEBUFFER, _currentFramebuffer);
  std::uint32_t id = ++_next;
  _targets[id] = t;
  return id;
}

// Gives 0 for an unknown target, which a DrawCommand takes as "use the material's own texture".
std::uint32_t GlesGraphicsDevice::RenderTargetTexture(std::uint32_t target) const {
  auto it = _targets.find(target);
  return it == _targets.end() ? 0 : it->second.texture;
}

void GlesGraphicsDevice::DestroyRenderTarget(std::uint32_t target) {
  auto it = _targets.find(target);
  if (it == _targets.end()) return;
  // Leaves the target before its framebuffer goes, so that the cached framebuffer and
  // _currentTarget do not keep naming a deleted object.
  if (_currentTarget == target) SetRenderTarget(0);
  glDeleteFramebuffers(1, &it->second.framebuffer);
  if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
  // Goes through DestroyTexture so that the cached texture units and the _textures entry are
  // cleared as well.
  DestroyTexture(it->second.texture);
  _targets.erase(it);
}

}  // namespace engine
