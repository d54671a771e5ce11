// What sharing a phone-sized picture costs the main thread: the picture is encoded and written on
// the worker pool, so each frame while it runs should cost about what an idle frame does. For
// contrast, the blocking save that would stall one frame by the whole encoding and write.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/share/Share.h"
#include "engine/share/testing/ScriptedShareSheet.h"
#include "framework/general/HelperTexture.h"
#include "framework/share/ShareManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int WIDTH = 1080;
constexpr int HEIGHT = 1920;

// A picture that compresses about as badly as a busy frame: smooth bands with noise on top.
std::shared_ptr<Texture2D> BusyPicture() {
  auto t = Texture2D::Create(WIDTH, HEIGHT);
  std::vector<Color32> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
  std::mt19937 random(1);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      auto n = static_cast<std::uint8_t>(random() & 15);
      pixels[static_cast<std::size_t>(y) * WIDTH + x] = {static_cast<std::uint8_t>(x / 5 + n),
                                                         static_cast<std::uint8_t>(y / 8 + n), n, 255};
    }
  t->SetPixels32(pixels);
  return t;
}

// A headless world at the phone's size with the share manager sharing to a scripted sheet.
struct ShareWorld {
  World world;
  ScriptedShareSheet* sheet = nullptr;
  ShareWorld() {
    GraphicsSettings settings;
    settings.mode = EGraphicsMode::Null;
    settings.window.width = WIDTH;
    settings.window.height = HEIGHT;
    Graphics::Start(settings);
    Screen::SetSize(WIDTH, HEIGHT);
    SceneManager::CreateScene("Main");
    auto owned = std::make_unique<ScriptedShareSheet>();
    sheet = owned.get();
    Share::SetSheet(std::move(owned));
    framework::ShareManager::Instance();
    PlayerLoop::StepFrames(2, 1.0f / 60.0f);
  }
};

// Runs frames (each timed) until the sheet has opened `opened` times; the worst and the summed
// frame times go to the caller.
void FramesUntilOpened(ShareWorld& w, std::size_t opened, double& worst, double& total, int& frames) {
  while (w.sheet->Requests().size() < opened) {
    auto start = Clock::now();
    PlayerLoop::Step(1.0f / 60.0f);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, seconds);
    total += seconds;
    ++frames;
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // the rest of a frame, left to the workers
  }
}

void Report(benchmark::State& state, double total, int frames, std::size_t shares) {
  state.counters["frames_per_share"] = static_cast<double>(frames) / static_cast<double>(shares);
  state.counters["mean_frame_ms"] = 1000.0 * total / std::max(frames, 1);
}

// A texture share: the frame of the call (pixels taken) and every frame until the sheet opens. The
// time reported per iteration is the worst of those frames.
void BM_ShareImageWorstFrame(benchmark::State& state) {
  ShareWorld w;
  auto picture = BusyPicture();
  double total = 0;
  int frames = 0;
  std::size_t shares = 0;
  for (auto _ : state) {
    double worst = 0;
    auto start = Clock::now();
    framework::ShareManager::Instance()->ShareImage(*picture, "s", "t", "title", "bench.png");
    PlayerLoop::Step(1.0f / 60.0f);
    worst = std::chrono::duration<double>(Clock::now() - start).count();
    total += worst;
    ++frames;
    FramesUntilOpened(w, ++shares, worst, total, frames);
    state.SetIterationTime(worst);
  }
  Report(state, total, frames, shares);
}
BENCHMARK(BM_ShareImageWorstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A screenshot share of the 1080 x 1920 screen: the capture at the end of the frame, then the
// background encoding and write. Worst frame per share, as above.
void BM_ShareScreenshotWorstFrame(benchmark::State& state) {
  ShareWorld w;
  double total = 0;
  int frames = 0;
  std::size_t shares = 0;
  for (auto _ : state) {
    double worst = 0;
    framework::ShareManager::Instance()->ShareScreenshot("s", "t", "title", "shot.png");
    FramesUntilOpened(w, ++shares, worst, total, frames);
    state.SetIterationTime(worst);
  }
  Report(state, total, frames, shares);
}
BENCHMARK(BM_ShareScreenshotWorstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// An idle frame of the same world, for comparison.
void BM_IdleFrame(benchmark::State& state) {
  ShareWorld w;
  for (auto _ : state) PlayerLoop::Step(1.0f / 60.0f);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

// What one frame would stall for if the picture were encoded and written on the main thread.
void BM_SaveTextureBlocking(benchmark::State& state) {
  ShareWorld w;
  auto picture = BusyPicture();
  const std::string path = (Platform::UserDataFolder() / "blocking.png").string();
  for (auto _ : state) framework::HelperTexture::SaveTexture(*picture, path);
}
BENCHMARK(BM_SaveTextureBlocking)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
