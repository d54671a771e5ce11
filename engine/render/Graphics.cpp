#include "engine/render/Graphics.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/render/GlesGraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/NullGraphicsDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {

bool Graphics::_started = false;
EGraphicsMode Graphics::_mode = EGraphicsMode::Null;
std::string Graphics::_lastError;
std::unique_ptr<Window> Graphics::_window;
std::unique_ptr<IGraphicsDevice> Graphics::_device;
RenderStats Graphics::_lastStats;
int Graphics::_shadowMapSize = 1024;

namespace {

constexpr int PUMP_ORDER = -100;
constexpr int CAPTURE_ORDER = 100;
constexpr int PRESENT_ORDER = 200;

IGraphicsDevice& FallbackDevice() {
  static auto* device = new NullGraphicsDevice();
  return *device;
}

}  // namespace

IGraphicsDevice& Graphics::Device() { return _device ? *_device : FallbackDevice(); }

void Graphics::ApplyScreenSize() {
  if (!_window) return;
  Screen::SetSize(_window->PixelWidth(), _window->PixelHeight());
  Screen::SetDpi(_window->Dpi());
}

void Graphics::InstallSystems() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  PlayerLoop::AddSystem(EPlayerLoopPhase::EarlyUpdate, [] {
    if (_window) _window->PumpEvents();
  }, PUMP_ORDER);
  PlayerLoop::AddSystem(EPlayerLoopPhase::Render, [] {
    if (_started && !Device().IsNull()) RenderFrame();
  });
  PlayerLoop::AddSystem(EPlayerLoopPhase::EndOfFrame, [] { ScreenCapture::ProcessPending(); }, CAPTURE_ORDER);
  PlayerLoop::AddSystem(EPlayerLoopPhase::EndOfFrame, [] { Present(); }, PRESENT_ORDER);
  PlayerLoop::AddResetHook([] {
    ScreenCapture::Reset();
    RenderTexture::SetActive(nullptr);
    ApplyScreenSize();  // a test reset puts the screen back to the phone default; the window has its size
    if (_window) _window->SetNeverSleep(Application::NeverSleep());
  });
  Application::OnNeverSleepChanged.Add([](bool never) {
    if (_window) _window->SetNeverSleep(never);
  });
}

bool Graphics::Start(const GraphicsSettings& settings) {
  InstallSystems();
  _shadowMapSize = settings.shadowMapSize;
  if (_started && _mode == settings.mode) return true;
  Shutdown();
  _lastError.clear();
  _mode = settings.mode;
  if (settings.mode == EGraphicsMode::Null) {
    _device = std::make_unique<NullGraphicsDevice>();
    _started = true;
    return true;
  }
  WindowSettings ws = settings.window;
  ws.offscreen = settings.mode == EGraphicsMode::Offscreen;
  std::string error;
  _window = Window::Open(ws, error);
  if (!_window && settings.mode == EGraphicsMode::Window) {
    Log::Warning("no window ({}); drawing offscreen instead", error);
    ws.offscreen = true;
    _window = Window::Open(ws, error);
  }
  if (_window) {
    auto device = GlesGraphicsDevice::Create(error);
    if (device) _device = std::move(device);
  }
  if (!_device) {
    _lastError = error.empty() ? "no graphics context" : error;
    Log::Error("graphics cannot start: {}", _lastError);
    _window.reset();
    _started = false;
    _mode = EGraphicsMode::Null;
    return false;
  }
  _started = true;
  ApplyScreenSize();
  _window->SetNeverSleep(Application::NeverSleep());
  Log::Info("graphics: {} ({} driver, {} x {}, {}x multisampling)", _device->Describe(), _window->VideoDriver(), _window->PixelWidth(),
            _window->PixelHeight(), _window->MsaaSamples());
  return true;
}

void Graphics::Shutdown() {
  RenderTexture::SetActive(nullptr);
  RenderTexture::ClearTemporaryPool();
  bool hadWindow = _window != nullptr;
  _device.reset();
  _window.reset();
  _started = false;
  _mode = EGraphicsMode::Null;
  _lastStats = {};
  if (hadWindow) {  // the screen was the window's: back to the headless one
    Screen::SetSize(540, 960);
    Screen::SetDpi(160.0f);
  }
}

void Graphics::RenderFrame() {
  IGraphicsDevice& device = Device();
  RenderPipeline::RenderFrame(device);
  _lastStats = device.Stats();
}

void Graphics::Present() {
  if (_window && _device) _window->Present();
}

void Graphics::Blit(const Texture& source, RenderTexture* target) {
  static auto* material = new std::shared_ptr<Material>(Material::Create("Unlit/Texture"));
  IGraphicsDevice& device = Device();
  int w = target ? target->Width() : Screen::Width(), h = target ? target->Height() : Screen::Height();
  device.SetRenderTarget(target ? target->PrepareTarget(device) : 0);
  device.SetViewport(0, 0, w, h);
  FrameConstants frame;  // identity view: the quad is in clip space
  device.SetFrameConstants(frame);
  static const Vertex QUAD[4] = {{{-1, -1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {0, 0}},
                                 {{-1, 1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {0, 1}},
                                 {{1, 1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {1, 1}},
                                 {{1, -1, 0}, {0, 0, -1}, {255, 255, 255, 255}, {1, 0}}};
  static const std::uint32_t INDICES[6] = {0, 1, 2, 0, 2, 3};
  if (auto* null = dynamic_cast<NullGraphicsDevice*>(&device)) {
    // No GPU: the copy is made on the CPU.
    if (const auto* texture = dynamic_cast<const Texture2D*>(&source)) {
      null->FillTarget(texture->Width(), texture->Height(), texture->RawPixels().data());
    } else if (const auto* rt = dynamic_cast<const RenderTexture*>(&source)) {
      std::vector<Color32> pixels = rt->ReadPixels();
      device.SetRenderTarget(target ? target->PrepareTarget(device) : 0);
      null->FillTarget(rt->Width(), rt->Height(), pixels.data());
    }
    return;
  }
  MaterialState state = (*material)->State();
  state.cull = ECullMode::Off;
  state.zWrite = false;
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
  if (h.id && _device && h.device == _device->Serial()) _device->DestroyMesh(h.id);
}

void Graphics::ReleaseTexture(const GpuHandle& h) {
  if (h.id && _device && h.device == _device->Serial()) _device->DestroyTexture(h.id);
}

void Graphics::ReleaseRenderTarget(const GpuHandle& h) {
  if (h.id && _device && h.device == _device->Serial()) _device->DestroyRenderTarget(h.id);
}

}  // namespace engine
