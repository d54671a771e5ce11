#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/BoneWeight.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/RenderStats.h"
#include "engine/render/VertexLayout.h"

namespace engine {

enum class EFilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class ETextureWrapMode { Repeat = 0, Clamp = 1 };

struct TextureSampling {
  EFilterMode filter = EFilterMode::Bilinear;
  ETextureWrapMode wrap = ETextureWrapMode::Repeat;
  bool mipmaps = false;
};

// The graphics back end: GPU resources and draw commands. The OpenGL ES 3 device serves the desktop
// window, offscreen rendering and Android alike; the null device stands in for headless runs. The
// front end (cameras, culling, sorting, materials) is the same over every device.
//
// Ids are the device's own, 0 is none. Pixels are rows from the bottom up (row 0 is the bottom of
// the image), 8-bit RGBA.
class IGraphicsDevice {
 public:
  virtual ~IGraphicsDevice() = default;

  virtual bool IsNull() const = 0;
  virtual std::string Describe() const = 0;
  // Tells devices apart over a run: resources of an earlier device read as stale.
  std::uint64_t Serial() const { return _serial; }

  virtual std::uint32_t CreateMesh() = 0;
  // Interleaved vertices of the given layout; what a shader reads that the layout lacks comes from
  // a constant (see DEFAULTED_ATTRIBUTES).
  virtual void UpdateMesh(std::uint32_t mesh, const VertexBufferLayout& layout, std::span<const std::byte> vertices,
                          std::span<const std::uint32_t> indices) = 0;
  virtual void DestroyMesh(std::uint32_t mesh) = 0;

  virtual std::uint32_t CreateTexture() = 0;
  virtual void UpdateTexture(std::uint32_t texture, int width, int height, const Color32* pixels,
                             const TextureSampling& sampling) = 0;
  // One byte a pixel, sampled as white with that alpha.
  virtual void UpdateAlphaTexture(std::uint32_t texture, int width, int height, const std::uint8_t* alpha,
                                  const TextureSampling& sampling) = 0;
  virtual void DestroyTexture(std::uint32_t texture) = 0;

  // A colour target of 8-bit RGBA with a depth buffer of `depthBits` (0 for none).
  virtual std::uint32_t CreateRenderTarget(int width, int height, int depthBits, const TextureSampling& sampling) = 0;
  // The texture a render target draws into, for sampling it.
  virtual std::uint32_t RenderTargetTexture(std::uint32_t target) const = 0;
  virtual void DestroyRenderTarget(std::uint32_t target) = 0;

  // Starts a frame's statistics.
  virtual void BeginFrame() = 0;
  // 0 is the screen.
  virtual void SetRenderTarget(std::uint32_t target) = 0;
  virtual void SetViewport(int x, int y, int width, int height) = 0;
  // Clears within the viewport.
  virtual void Clear(bool color, bool depth, Color clearColor) = 0;
  virtual void SetFrameConstants(const FrameConstants& constants) = 0;
  // A gradient from the horizon colour to the sky colour on the far plane: drawn after the opaque
  // draws, it fills only what they left empty.
  virtual void DrawSky() = 0;
  virtual void Draw(const DrawCommand& command) = 0;

  // The directional light's shadow map: drawn before the camera, sampled by lit shaders while the
  // frame constants say so.
  virtual void BeginShadowMap(int size, const Matrix4x4& lightViewProjection) = 0;
  virtual void DrawShadowCaster(const DrawCommand& command) = 0;
  virtual void EndShadowMap() = 0;

  // Reads a rectangle of the current target.
  virtual void ReadPixels(int x, int y, int width, int height, Color32* out) = 0;
  // Waits until the device has finished every command given so far.
  virtual void Finish() = 0;
  // Called once the frame is shown: keeps the CPU at most one frame ahead of the device.
  // A surface that never blocks on its swap (offscreen, no vsync) would otherwise let the driver
  // queue frame after frame, and hold the memory of each.
  virtual void EndFrame() = 0;

  RenderStats& Stats() { return _stats; }

 protected:
  IGraphicsDevice();
  RenderStats _stats;

 private:
  std::uint64_t _serial;
};

}  // namespace engine
