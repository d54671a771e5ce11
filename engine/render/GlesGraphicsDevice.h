#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/IGraphicsDevice.h"
#include "engine/render/Shader.h"

namespace engine {

// The OpenGL ES 3.0 back end. It needs a current context (the window's, offscreen or on screen);
// the same code runs on Android's EGL contexts. A shader pass is compiled on first use per set of
// keywords and kept; material values are set on a program by name, and only when they changed;
// render state is cached so that unchanged state is not sent again. Its code is split by subject:
// GlesGraphicsDevice.cpp (frames, state, draws, the shadow map), GlesDevicePrograms.cpp (programs
// and their uniforms), GlesDeviceMeshes.cpp (vertex layouts and geometry), GlesDeviceTextures.cpp
// (textures and render targets).
class GlesGraphicsDevice final : public IGraphicsDevice {
 public:
  // Checks the current context; nullptr with the reason in `error` when it is not OpenGL ES 3.
  static std::unique_ptr<GlesGraphicsDevice> Create(std::string& error);
  // Defined out of line because Program is only declared here and unique_ptr needs the complete
  // type to delete it. The context must still exist, so Graphics::Shutdown drops the device before
  // the window.
  ~GlesGraphicsDevice() override;

  bool IsNull() const override { return false; }
  std::string Describe() const override { return _description; }

  std::uint32_t CreateMesh() override;
  void UpdateMesh(std::uint32_t mesh, const VertexBufferLayout& layout, std::span<const std::byte> vertices,
                  std::span<const std::uint32_t> indices) override;
  void DestroyMesh(std::uint32_t mesh) override;
  std::uint32_t CreateTexture() override;
  void UpdateTexture(std::uint32_t texture, int width, int height, const Color32* pixels,
                     const TextureSampling& sampling) override;
  void UpdateAlphaTexture(std::uint32_t texture, int width, int height, const std::uint8_t* alpha,
                          const TextureSampling& sampling) override;
  void DestroyTexture(std::uint32_t texture) override;
  std::uint32_t CreateRenderTarget(int width, int height, int depthBits, const TextureSampling& sampling) override;
  std::uint32_t RenderTargetTexture(std::uint32_t target) const override;
  void DestroyRenderTarget(std::uint32_t target) override;

  void BeginFrame() override;
  // Target 0 is the screen: Graphics::Blit passes it when it has no render target.
  void SetRenderTarget(std::uint32_t target) override;
  void SetViewport(int x, int y, int width, int height) override;
  void Clear(bool color, bool depth, Color clearColor) override;
  void SetFrameConstants(const FrameConstants& constants) override;
  void DrawSky() override;
  void Draw(const DrawCommand& command) override;
  void BeginShadowMap(int size, const Matrix4x4& lightViewProjection) override;
  void DrawShadowCaster(const DrawCommand& command) override;
  void EndShadowMap() override;
  // The caller provides room for width * height entries in `out`; an 8 x 4 area needs 32.
  void ReadPixels(int x, int y, int width, int height, Color32* out) override;
  void Finish() override;
  void EndFrame() override;

 private:
  void Upload(std::uint32_t texture, int width, int height, bool alpha, const void* pixels, const TextureSampling& s);
  struct Program;
  struct MeshObject {
    unsigned vao = 0, vbo = 0, ibo = 0;
  };
  struct Target {
    unsigned framebuffer = 0, depth = 0;
    std::uint32_t texture = 0;  // an entry of _textures
  };
  // Texture units: the material's textures from 0, the shadow map on the last.
  static constexpr int TEXTURE_UNITS = 8;
  static constexpr int SHADOW_UNIT = TEXTURE_UNITS - 1;
  struct State {
    unsigned program = 0;
    bool blend = false;
    int src = -1, dst = -1;
    int depthMask = -1;
    int depthTest = -1;
    int cull = -1;
    int frontFace = -1;
    int activeUnit = -1;
    std::array<unsigned, TEXTURE_UNITS> textures{};
    unsigned vao = 0;
  };
  struct ProgramKey {
    const void* source;
    std::uint32_t keywords;
    bool skinned;
    std::uint32_t frameVariant;  // FrameVariant() for a source with frame variants, else 0
    bool operator==(const ProgramKey&) const = default;
  };
  struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& k) const {
      return std::hash<const void*>()(k.source) ^
             ((static_cast<std::size_t>(k.keywords) * 32 + k.frameVariant * 2 + (k.skinned ? 1 : 0)) *
              0x9E3779B97F4A7C15ull);
    }
  };

  GlesGraphicsDevice() = default;
  // The program of a pass for a set of the owner's keywords, skinned or not; the error program
  // (skinned or not) when it does not compile (said once, when it is first asked for).
  // A program whose source has frame variants is also chosen by the frame's shadows and fog.
  Program& ProgramFor(const ShaderPass& pass, std::uint32_t keywords, bool skinned);
  // The frame's shadows and fog as bits: shadows 1, soft 2, the fog mode times 4.
  std::uint32_t FrameVariant() const;
  std::unique_ptr<Program> Compile(const ShaderPass& pass, const std::string& defines, bool skinned);
  Program& SkinnedErrorProgram();
  void SetBonePalette(const Program& program, std::span<const Matrix4x4> bones);
  void Use(Program& program);
  void ApplyMaterial(Program& program, const MaterialState& material, std::uint32_t mainTexture);
  void ApplyRenderState(const PassState& state, bool mirrored, bool depthTest);
  void ActiveUnit(int unit);
  void BindTexture(int unit, unsigned texture);
  void DrawGeometry(const DrawCommand& command);
  static void SetupStreamLayout();
  static void SetupLayout(const VertexBufferLayout& layout);

  std::string _description;
  std::uint32_t _next = 0;
  std::unordered_map<std::uint32_t, MeshObject> _meshes;
  std::unordered_map<std::uint32_t, unsigned> _textures;
  std::unordered_map<std::uint32_t, Target> _targets;
  std::unordered_map<ProgramKey, Program*, ProgramKeyHash> _programs;
  std::vector<std::unique_ptr<Program>> _ownedPrograms;
  Program* _error = nullptr;
  Program* _skinnedError = nullptr;  // made on the first skinned draw in error
  std::vector<float> _palette;       // the rows of the bones being set, kept between draws
  bool _skyMissingReported = false;
  std::uint64_t _shadowVersion = 0;
  unsigned _white = 0;
  unsigned _emptyVao = 0;
  MeshObject _stream;
  const void* _streamVertices = nullptr;
  std::size_t _streamVertexCount = 0;
  const void* _streamIndices = nullptr;
  std::size_t _streamIndexCount = 0;
  std::uint64_t _streamFrame = 0;
  unsigned _shadowFramebuffer = 0, _shadowTexture = 0;
  int _shadowSize = 0;
  Matrix4x4 _lightViewProjection = Matrix4x4::Identity();
  FrameConstants _frame;
  std::uint64_t _frameVersion = 0;
  std::uint32_t _currentTarget = 0;
  unsigned _currentFramebuffer = 0;
  int _viewport[4] = {0, 0, 0, 0};
  State _state;
  // One fence per frame still on the device, oldest at _nextFence.
  static constexpr int FRAMES_IN_FLIGHT = 1;
  // GL's sync type is a pointer, so void* can hold it without a GL include here. With one slot,
  // the oldest fence is also the newest.
  std::array<void*, FRAMES_IN_FLIGHT> _frameFences{};
  int _nextFence = 0;
};

}  // namespace engine
