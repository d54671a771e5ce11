#pragma once
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// A texture cameras can draw into: 8-bit RGBA colour with an optional depth buffer. The graphics
// device's target is made when it is first drawn into or read.
class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture() override;
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);

  int DepthBits() const { return _depthBits; }
  bool IsCreated() const { return _gpu.id != 0; }
  // Frees the device's target; the next use makes it again (with undefined contents).
  void Release();

  // The current world's target that reads and copies without a camera use; nullptr is the screen.
  static RenderTexture* GetActive();
  static void SetActive(RenderTexture* target);

  // A render texture from the current world's small pool, for passes within a frame; give it back
  // with ReleaseTemporary.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  static void ClearTemporaryPool();

  // Every pixel of the target, rows from the bottom up.
  std::vector<Color32> ReadPixels() const;

  // The device target to draw into.
  std::uint32_t PrepareTarget(IGraphicsDevice& device) const;
  std::uint32_t Prepare(IGraphicsDevice& device) const override;

 private:
  void SamplingChanged() override;

  int _depthBits;
  mutable GpuHandle _gpu;
};

}  // namespace engine
