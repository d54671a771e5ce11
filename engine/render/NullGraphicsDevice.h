#pragma once
#include <unordered_map>

#include "engine/render/IGraphicsDevice.h"

namespace engine {

// The device of headless runs: no GPU and no window. It hands out ids, counts draws and remembers
// what each target was last cleared to, so a read-back (a capture, a render target read) yields
// that colour: a headless screenshot is a frame of the right size in the background colour.
class NullGraphicsDevice final : public IGraphicsDevice {
 public:
  bool IsNull() const override { return true; }
  std::string Describe() const override { return "null device (headless)"; }

  std::uint32_t CreateMesh() override { return ++_next; }
  void UpdateMesh(std::uint32_t, std::span<const Vertex>, std::span<const std::uint32_t>) override {}
  void DestroyMesh(std::uint32_t) override {}
  std::uint32_t CreateTexture() override { return ++_next; }
  void UpdateTexture(std::uint32_t, int, int, const Color32*, const TextureSampling&) override {}
  void DestroyTexture(std::uint32_t) override {}
  std::uint32_t CreateRenderTarget(int, int, int, const TextureSampling&) override { return ++_next; }
  std::uint32_t RenderTargetTexture(std::uint32_t target) const override { return target; }
  void DestroyRenderTarget(std::uint32_t target) override { _cleared.erase(target); }

  void BeginFrame() override { _stats = {}; }
  void SetRenderTarget(std::uint32_t target) override { _target = target; }
  void SetViewport(int, int, int, int) override {}
  void Clear(bool color, bool, Color clearColor) override {
    if (color) _cleared[_target] = Color32::From(clearColor);
  }
  void SetFrameConstants(const FrameConstants&) override {}
  void DrawSky() override { ++_stats.drawCalls; }
  void Draw(const DrawCommand& command) override;
  void BeginShadowMap(int, const Matrix4x4&) override {}
  void DrawShadowCaster(const DrawCommand& command) override {
    Draw(command);
    ++_stats.shadowCasterDraws;
  }
  void EndShadowMap() override {}
  void ReadPixels(int x, int y, int width, int height, Color32* out) override;
  void Finish() override {}

 private:
  std::uint32_t _next = 0;
  std::uint32_t _target = 0;
  std::unordered_map<std::uint32_t, Color32> _cleared;
};

}  // namespace engine
