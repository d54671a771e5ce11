/*
 * Keeps the graphics state of the current world and draws its frames through the render, capture
 * and present systems registered during static initialisation. Start opens a surface and then
 * builds a device on it; Shutdown drops the device before the window. Whenever there is no started
 * device, Device() answers with a null one, so callers need no check. The methods reach their
 * state through World::Current(), so the intended world must be current when they are called.
 * Resources are released by handle, and only if the device that made them still belongs to that
 * world.
 */
#include "engine/render/Graphics.h"

#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlesGraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/NullGraphicsDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// One world's graphics: its window (shared with the other worlds) and its device. Once a world has
// them, its Render, Capture and Present systems draw, capture and present its frames.
struct GraphicsState {
  GraphicsState() = default;
  ~GraphicsState() {
    device.reset();  // its GPU resources go while the window's context is still there
    window.reset();
  }
  GraphicsState(const GraphicsState&) = delete;
  GraphicsState& operator=(const GraphicsState&) = delete;

  bool started = false;
  EGraphicsMode mode = EGraphicsMode::Null;
  std::string lastError;
  std::shared_ptr<Window> window;
  std::unique_ptr<IGraphicsDevice> device;
  std::unique_ptr<NullGraphicsDevice> fallback;  // the device before Start
  RenderStats lastStats;
  int shadowMapSize = 1024;
  std::shared_ptr<Material> blitMaterial;
};
GraphicsState& S() { return World::Current().Get<GraphicsState>(); }

// The null device runs the whole front end too: headless frames cost and count what drawn ones do.
const bool RENDER_PROVIDED = EngineSystems::Provide(ESystem::Render, [](World& world) {
  // Find may return null, so it is tested before IsStarted, which goes through S(). The started
  // test keeps a world that has only its fallback device from running the pipeline.
  if (world.Find<GraphicsState>() && Graphics::IsStarted()) Graphics::RenderFrame();
});
const bool CAPTURE_PROVIDED = EngineSystems::Provide(ESystem::Capture, [](World& world) {
  if (world.Find<GraphicsState>()) ScreenCapture::ProcessPending();
});
const bool PRESENT_PROVIDED = EngineSystems::Provide(ESystem::Present, [](World& world) {
  if (world.Find<GraphicsState>()) Graphics::Present();
});

void ApplyScreenSize(const Window& window) {
  Screen::SetSize(window.PixelWidth(), window.PixelHeight());
  Screen::SetDpi(window.Dpi());
}

// The device a resource of `handle` was made on, when it is one of the current world's.
IGraphicsDevice* OwnerOf(const GpuHandle& handle) {
  GraphicsState* s = World::Current().Find<GraphicsState>();
  // Id 0 means no resource, so a handle that was never filled ends here.
  if (!handle.id || !s) return nullptr;
  // Ids are unique only within a device: id 3 on two devices names two resources. The serial
  // decides, and a handle matching neither device is left alone instead of freeing someone else's
  // resource.
  if (s->device && s->device->Serial() == handle.device) return s->device.get();
  // Start and Shutdown leave the fallback in place, so what was made before Start can still be
  // released after it.
  if (s->fallback && s->fallback->Serial() == handle.device) return s->fallback.get();
  return nullptr;
}

}  // namespace

IGraphicsDevice& Graphics::Device() {
  GraphicsState& s = S();
  if (s.device) return *s.device;
  // Made on first need and kept with the state, so the reference stays valid across a later Start
  // or Shutdown.
  if (!s.fallback) s.fallback = std::make_unique<NullGraphicsDevice>();
  return *s.fallback;
}

bool Graphics::IsStarted() { return S().started; }
EGraphicsMode Graphics::Mode() { return S().mode; }
const std::string& Graphics::LastError() { return S().lastError; }
Window* Graphics::GetWindow() { return S().window.get(); }
const RenderStats& Graphics::LastFrameStats() { return S().lastStats; }
int Graphics::ShadowMapSize() { return S().shadowMapSize; }
// Sizes below 16 become 16, so 0 or a negative size is accepted too; there is no upper limit here.
void Graphics::SetShadowMapSize(int size) { S().shadowMapSize = size < 16 ? 16 : size; }

bool Graphics::Start(const GraphicsSettings& settings) {
  GraphicsState& s = S();
  s.shadowMapSize = settings.shadowMapSize;
  // With the same mode only the shadow map size is taken over; the window settings of this call
  // are ignored.
  if (s.started && s.mode == settings.mode) return true;
  Shutdown();
  s.lastError.clear();
  s.mode = settings.mode;
  if (settings.mode == EGraphicsMode::Null) {
    s.device = std::make_unique<NullGraphicsDevice>();
    s.started = true;
    return true;
  }
  WindowSettings ws = settings.window;
  // The mode decides this, whatever the caller put in settings.window.offscreen.
  ws.offscreen = settings.mode == EGraphicsMode::Offscreen;
  std::string error;
  s.window = Platform::OpenWindow(ws, error);
  if (!s.window && settings.mode == EGraphicsMode::Window) {
    Log::Warning("no window ({}); drawing offscreen instead", error);
    // Only the surface changes: Mode() still says Window afterwards, so another Start in Window
    // mode keeps this offscreen surface.
    ws.offscreen = true;
    s.window = Platform::OpenWindow(ws, error);
  }
  if (s.window) {
    // The device is created after the window because it draws through that window's context. On
    // failure s.device stays empty, which the next test catches together with a missing window.
    auto device = GlesGraphicsDevice::Create(error);
    if (device) s.device = std::move(device);
  }
  if (!s.device) {
    s.lastError = error.empty() ? "no graphics context" : error;
    Log::Error("graphics cannot start: {}", s.lastError);
    // Undoes the half-made start: a window may be open even though the device failed. Device()
    // then falls back to the null device.
    s.window.reset();
    Platform::CloseWindow();
    s.started = false;
    s.mode = EGraphicsMode::Null;
    return false;
  }
  s.started = true;
  ApplyScreenSize(*s.window);
  Log::Info("graphics: {} ({} driver, {} x {}, {}x multisampling)", s.device->Describe(), s.window->VideoDriver(),
            s.window->PixelWidth(), s.window->PixelHeight(), s.window->MsaaSamples());
  return true;
}

void Graphics::Shutdown() {
  GraphicsState& s = S();
  // The active target and the pooled ones are let go while the device still exists; after its
  // reset, OwnerOf would no longer find it for their handles.
  RenderTexture::SetActive(nullptr);
  RenderTexture::ClearTemporaryPool();
  // Noted now because the window is gone by the time the screen size is put back.
  bool hadWindow = s.window != nullptr;
  s.device.reset();
  s.window.reset();
  Platform::CloseWindow();
  s.started = false;
  s.mode = EGraphicsMode::Null;
  s.lastStats = {};
  if (hadWindow) {  // the screen was the window's: back to the headless one
    Screen::SetSize(540, 960);
    Screen::SetDpi(160.0f);
  }
}

void Graphics::RenderFrame() {
  IGraphicsDevice& device = Device();
  RenderPipeline::RenderFrame(device);
  // Copied out of the device, so LastFrameStats() keeps the finished frame's numbers while the
  // device counts the next.
  S().lastStats = device.Stats();
}

void Graphics::Present() {
  GraphicsState& s = S();
  if (!s.window || !s.device) return;
  // The frame must be shown before EndFrame, which holds the CPU back to at most one frame ahead.
  s.window->Present();
  s.device->EndFrame();
}

void Graphics::Blit(const Texture& source, RenderTexture* target) {
  // The world's own, as every material is (its texture is set for each blit).
  auto& material = S().blitMaterial;
  if (!material) material = Material::Create("Unlit/Texture");
  IGraphicsDevice& device = Device();
  int w = target ? target->Width() : Screen::Width(), h = target ? target->Height() : Screen::Height();
  // The target, viewport and frame constants set here are not restored, so a caller that goes on
  // drawing must set its own.
  device.SetRenderTarget(target ? target->PrepareTarget(device) : 0);
  device.SetViewport(0, 0, w, h);
  FrameConstants frame;  // identity view: the quad is in clip space
  device.SetFrameConstants(frame);
  // Corner (-1, -1) has texture coordinate (0, 0) and (1, 1) has (1, 1): bottom row to bottom row,
  // so nothing is flipped.
  static const Vertex QUAD[4] = {{{-1, -1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {0, 0}},
                                 {{-1, 1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {0, 1}},
                                 {{1, 1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {1, 1}},
                                 {{1, -1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {1, 0}}};
  static const std::uint32_t INDICES[6] = {0, 1, 2, 0, 2, 3};
  if (auto* null = dynamic_cast<NullGraphicsDevice*>(&device)) {
    // No GPU: the copy is made on the CPU.
    if (const auto* texture = dynamic_cast<const Texture2D*>(&source)) {
      // Alpha8 has no RGBA pixels to hand over directly, so GetPixels32 supplies them; the other
      // formats pass their stored pixels.
      if (texture->Format() == ETextureFormat::Alpha8)
        null->FillTarget(texture->Width(), texture->Height(), texture->GetPixels32().data());
      else
        null->FillTarget(texture->Width(), texture->Height(), texture->RawPixels().data());
    } else if (const auto* rt = dynamic_cast<const RenderTexture*>(&source)) {
      std::vector<Color32> pixels = rt->ReadPixels();
      // Bound again because reading the source may have made another target current, and the fill
      // goes to the current one.
      device.SetRenderTarget(target ? target->PrepareTarget(device) : 0);
      null->FillTarget(rt->Width(), rt->Height(), pixels.data());
    }
    return;
  }
  // A copy, so turning off culling and depth writes for the quad does not alter the material
  // itself.
  MaterialState state = material->State();
  state.forward.cull = ECullMode::Off;
  state.forward.zWrite = false;
  DrawCommand cmd;
  cmd.vertices = QUAD;
  cmd.indices = INDICES;
  cmd.indexCount = 6;
  cmd.material = &state;
  cmd.mainTexture = source.Prepare(device);
  cmd.depthTest = false;
  device.Draw(cmd);
}

void Graphics::ReleaseMesh(const GpuHandle& h) {
  if (IGraphicsDevice* device = OwnerOf(h)) device->DestroyMesh(h.id);
}

void Graphics::ReleaseTexture(const GpuHandle& h) {
  if (IGraphicsDevice* device = OwnerOf(h)) device->DestroyTexture(h.id);
}

void Graphics::ReleaseRenderTarget(const GpuHandle& h) {
  if (IGraphicsDevice* device = OwnerOf(h)) device->DestroyRenderTarget(h.id);
}

}  // namespace engine
