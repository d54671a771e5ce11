#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/IGraphicsDevice.h"
#include "engine/render/Shader.h"

namespace engine {

// The device of headless runs: no GPU and no window. It hands out ids and counts what a GPU device
// would be given: draw calls, shadow caster draws, triangles and program changes (a program is one
// per shader pass and keyword set, skinned variants apart, as the OpenGL ES device compiles them;
// what the shader's description says is not drawn is not counted). It keeps the pixels of its render targets on the
// CPU, so clears, blits of textures and read-backs work (geometry is not rasterised). The screen reads back as the
// colour it was last cleared to: a headless screenshot is a frame of the right size in the background colour.
class NullGraphicsDevice final : public IGraphicsDevice {
 public:
  bool IsNull() const override { return true; }
  std::string Describe() const override { return "null device (headless)"; }

  std::uint32_t CreateMesh() override { return ++_next; }
  void UpdateMesh(std::uint32_t, const VertexBufferLayout&, std::span<const std::byte>,
                  std::span<const std::uint32_t>) override {}
  void DestroyMesh(std::uint32_t) override {}
  std::uint32_t CreateTexture() override { return ++_next; }
  void UpdateTexture(std::uint32_t, int, int, const Color32*, const TextureSampling&) override {}
  void UpdateAlphaTexture(std::uint32_t, int, int, const std::uint8_t*, const TextureSampling&) override {}
  void DestroyTexture(std::uint32_t) override {}
  std::uint32_t CreateRenderTarget(int width, int height, int depthBits, const TextureSampling& sampling) override;
  std::uint32_t RenderTargetTexture(std::uint32_t target) const override { return target; }
  void DestroyRenderTarget(std::uint32_t target) override { _targets.erase(target); }

  void BeginFrame() override { _stats = {}; }
  void SetRenderTarget(std::uint32_t target) override { _target = target; }
  void SetViewport(int x, int y, int width, int height) override;
  void Clear(bool color, bool depth, Color clearColor) override;
  void SetFrameConstants(const FrameConstants&) override {}
  void DrawSky() override;
  void Draw(const DrawCommand& command) override;
  void BeginShadowMap(int, const Matrix4x4&) override {}
  void DrawShadowCaster(const DrawCommand& command) override;
  void EndShadowMap() override {}
  void ReadPixels(int x, int y, int width, int height, Color32* out) override;
  void Finish() override {}
  void EndFrame() override {}

  // Copies pixels (rows from the bottom up) over the whole of the current render target, scaled by
  // nearest sampling: what a blit does on a GPU.
  void FillTarget(int width, int height, const Color32* pixels);

 private:
  struct Target {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
  };
  // A program as the OpenGL ES device keys it: the sources it compiles (shared by the passes that
  // borrow them), its keyword set, skinned or not.
  struct ProgramKey {
    const void* source = nullptr;
    std::uint32_t keywords = 0;
    bool skinned = false;
    bool operator==(const ProgramKey&) const = default;
  };
  // The program of `material`'s pass of that kind for a draw, none when the shader has no such pass.
  static std::optional<ProgramKey> ProgramOf(const MaterialState& material, EShaderPass kind, bool skinned);
  void Use(const ProgramKey& program);
  void CountGeometry(const DrawCommand& command);

  std::uint32_t _next = 0;
  std::uint32_t _target = 0;
  ProgramKey _program;  // kept over frames, as a GPU keeps its current program
  int _viewport[4] = {0, 0, 0, 0};
  Color32 _screen{0, 0, 0, 255};
  std::unordered_map<std::uint32_t, Target> _targets;
};

}  // namespace engine
